/*
 * Fixtures for resource-manager tests. A factory builds recording textures and shaders and notes
 * each shader creation in a process-wide list. A test base runs the suite in a scratch directory
 * and gives each test a fresh engine with that factory and new texture and shader managers.
 * Helpers read log.txt, count text in it, and change the configured display size.
 */
#include "ResourceTest.h"

#include "EngineTestAccess.h"
#include "V3D_Config.h"
#include "V3D_DisplayMode.h"
#include "V3D_ShaderManager.h"
#include "V3D_TextureManager.h"

#include <fstream>
#include <sstream>
#include <stdlib.h>
#include <unistd.h>

namespace Vantor3D {

std::vector<std::string>& CreatedShaders()
{
    // A function-local static lives for the whole process and holds entries such as "vertex hlsl
    // name".
    static std::vector<std::string> created;
    return created;
}

std::vector<std::string>& CompiledShaders()
{
    static std::vector<std::string> compiled;
    return compiled;
}

Ptr<Texture2DBase> RecordingFactory::createTexture2D(const std::string& name)
{
    return Ptr<Texture2DBase>(new RecordingTexture2D(name));
}

Ptr<VertexShaderBase> RecordingFactory::createVertexShader(const std::string& name)
{
    CreatedShaders().push_back("vertex " + name);
    return Ptr<VertexShaderBase>(new RecordingVertexShader(name, SHADERTYPE_COMPILED));
}

Ptr<VertexShaderBase> RecordingFactory::createVertexShaderHLSL(const std::string& name)
{
    CreatedShaders().push_back("vertex hlsl " + name);
    return Ptr<VertexShaderBase>(new RecordingVertexShader(name, SHADERTYPE_DXHLSL));
}

Ptr<FragmentShaderBase> RecordingFactory::createFragmentShader(const std::string& name)
{
    CreatedShaders().push_back("fragment " + name);
    return Ptr<FragmentShaderBase>(new RecordingFragmentShader(name, SHADERTYPE_COMPILED));
}

Ptr<FragmentShaderBase> RecordingFactory::createFragmentShaderHLSL(const std::string& name)
{
    CreatedShaders().push_back("fragment hlsl " + name);
    return Ptr<FragmentShaderBase>(new RecordingFragmentShader(name, SHADERTYPE_DXHLSL));
}

std::unique_ptr<ScratchDirectory> ResourceTest::s_scratch;

void ResourceTest::SetUpTestSuite()
{
    // Created and entered once per suite. Resetting it in TearDownTestSuite destroys the scratch
    // directory.
    s_scratch.reset(new ScratchDirectory("v3d_resources"));
    s_scratch->enter();
}

void ResourceTest::TearDownTestSuite()
{
    s_scratch.reset();
}

void ResourceTest::SetUp()
{
    // Both lists are cleared before each test, so a test sees only the shaders created during it.
    CreatedShaders().clear();
    CompiledShaders().clear();
    EngineBase::Create("TEST", 0);
    EngineTestAccess::setFactory(new RecordingFactory);
    EngineTestAccess::setTextureManager(new TextureManager);
    EngineTestAccess::setShaderManager(new ShaderManager);
}

void ResourceTest::TearDown()
{
    EngineTestAccess::destroy();
}

std::string LogText()
{
    // Relative to the working directory, the scratch directory entered for the suite. A missing
    // log gives an empty string.
    std::ifstream in("log.txt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

int CountOf(const std::string& text, const std::string& part)
{
    int count = 0;
    // Each search resumes one past the previous match, so overlapping matches count: "aa" occurs
    // twice in "aaa". An empty part counts text.size() + 1 times.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

void SetDisplayMode(uint32_t width, uint32_t height)
{
    Config config(*GetConfig());
    // Only the display mode changes, with depth 3 and rate 60. Name, profile, viewport,
    // back-buffer count and windowed flag are carried over from the copy.
    GetEngine().setConfig(Config(config.getName(), config.getProfile(), DisplayMode(width, height, 3, 60),
                                 config.getViewport(), config.getBackBufferCount(), config.isWindowed()));
}

}
