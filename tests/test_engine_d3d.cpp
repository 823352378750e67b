// The Direct3D engine's start-up on the real device, with its window on a private Xvfb server.
#include "EngineTestAccess.h"
#include "V3D_AdapterBase.h"
#include "V3D_Config.h"
#include "V3D_DisplayMode.h"
#include "V3D_EngineD3D.h"
#include "V3D_InputManagerBase.h"
#include "V3D_RenderPassManager.h"
#include "V3D_RenderWindowBase.h"
#include "V3D_RendererD3D.h"
#include "V3D_ShaderManager.h"
#include "V3D_TextureManager.h"
#include "V3D_TimerBase.h"
#include "XvfbEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace Vantor3D;

namespace fs = std::filesystem;

namespace {

// The run's folder holds the built-in shaders, as the production's does.
class EngineEnvironment : public XvfbEnvironment {
public:
    void SetUp() override
    {
        const fs::path dir = fs::current_path() / "engine_d3d_files";
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy(V3D_SHADER_DIR, dir / "DX9Shaders");
        fs::current_path(dir);
        XvfbEnvironment::SetUp();
    }
};

[[maybe_unused]] ::testing::Environment* const g_xvfb = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

std::string ReadLog()
{
    std::ifstream in("log.txt", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The lines in this order, others between them allowed.
::testing::AssertionResult InOrder(const std::string& text, const std::vector<std::string>& lines)
{
    size_t at = 0;
    for (const std::string& line : lines) {
        const size_t found = text.find("[CORE] " + line + "\n", at);
        if (found == std::string::npos)
            return ::testing::AssertionFailure() << "\"" << line << "\" missing or out of order in\n" << text;
        at = found + line.size();
    }
    return ::testing::AssertionSuccess();
}

}

TEST(EngineD3D, StartsUpAndConfiguresOnTheRealDevice)
{
    EngineBase::Create("TEST", 1);
    EngineBase& engine = GetEngine();
    engine.initialize();
    EXPECT_TRUE(InOrder(ReadLog(), {"Initializing engine", "Creating Direct3D COM object",
                                    "Detecting available display adapters", "Found 1 display adapters",
                                    "Detected display adapter", "Creating object factory", "Creating input manager",
                                    "Creating texture manager", "Creating shader manager", "Loading NV30 shaders",
                                    "Creating render pass manager", "Starting high-precision timer",
                                    "Enumerating input devices"}));
    ASSERT_NE(engine.adapterBegin(), engine.adapterEnd());
    AdapterBase* adapter = *engine.adapterBegin();
    EXPECT_NE(GetFactory(), nullptr);
    EXPECT_NE(GetInputManager(), nullptr);
    EXPECT_NE(GetTextureManager(), nullptr);
    EXPECT_NE(GetShaderManager(), nullptr);
    EXPECT_NE(GetRenderPassManager(), nullptr);
    EXPECT_NE(GetTimer(), nullptr);
    EXPECT_EQ(GetRenderer(), nullptr);

    engine.configure(adapter, Config("TEST", "default", DisplayMode(320, 240, 2, 60), nullptr, 1, true));
    EXPECT_TRUE(InOrder(ReadLog(), {"Configuring engine", "Evaluating adapter",
                                    "Evaluating adapter: " + adapter->getName(), "Creating render window",
                                    "Dimensions: 320x240 Windowed", "Creating renderer", "Initializing renderer",
                                    "Setting display mode to:320x240x32 Windowed"}));
    EXPECT_NE(ReadLog().find("[DX9] Creating device\n[DX9] Creating a Direct3D Device COM object\n"),
              std::string::npos);
    RendererD3D* renderer = dynamic_cast<RendererD3D*>(GetRenderer());
    ASSERT_NE(renderer, nullptr);
    EXPECT_NE(renderer->getDevice(), nullptr);
    EXPECT_NE(renderer->getBufferManager(), nullptr);
    Ptr<RenderWindowBase> window = engine.getRenderWindow();
    ASSERT_TRUE(!!window);
    EXPECT_EQ(window->getWidth(), 320);
    EXPECT_EQ(window->getHeight(), 240);
    EXPECT_NE(window->getSurface(), nullptr);

    // A frame into the window: its grey clear colour, presented.
    renderer->clear();
    renderer->beginScene();
    renderer->endScene();
    renderer->present();

    EngineTestAccess::destroy();
    EXPECT_NE(ReadLog().find("[CORE] Shutting down D3D renderer\n"), std::string::npos);
}
