/*
 * Checks the engine singleton through its whole life. Every getter throws before Create. Create
 * builds a type 0 or 1 engine that writes a banner and log lines to log.txt, and initialize adds
 * only the object factory. EngineTestAccess::destroy or program exit tears the subsystems down in
 * a fixed order, which the recording subclasses report through g_destroyed. The Config tests read
 * and write the CONFIG and DISPLAYMODE elements through Serializer and Deserializer, defaults
 * included.
 */
#include "EngineTestAccess.h"
#include "ScratchDirectory.h"
#include "V3D_Config.h"
#include "V3D_EngineBase.h"
#include "V3D_Factory.h"
#include "V3D_InputManagerBase.h"
#include "V3D_RenderPassManager.h"
#include "V3D_RenderWindowBase.h"
#include "V3D_RendererBase.h"
#include "V3D_Serialization.h"
#include "V3D_ShaderManager.h"
#include "V3D_TextureManager.h"
#include "V3D_TimerBase.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <functional>
#include <sstream>
#include <unistd.h>

using namespace Vantor3D;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

std::string ReadFile(const std::string& name)
{
    // Reads the whole file in binary, so line endings come back exactly as written.
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Log lines after the four banner lines.
std::vector<std::string> LogEntries()
{
    std::istringstream lines(ReadFile("log.txt"));
    std::vector<std::string> entries;
    std::string line;
    // i counts every line, so the first four are skipped whatever they hold, and a log with four
    // lines or fewer gives an empty list.
    for (int i = 0; std::getline(lines, line); ++i)
        if (i >= 4)
            entries.push_back(line);
    return entries;
}

std::string Failure(const std::function<void()>& action)
{
    // Only ExceptionBase is caught, so other exceptions leave the helper. A successful action
    // yields "no error", which the matchers then reject.
    try {
        action();
    } catch (const ExceptionBase& e) {
        return e.what();
    }
    return "no error";
}

// Each test program writes its own "log.txt" in a directory of its own.
class Engine : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Entered once for the suite, so every Create here writes log.txt in this directory. Each
        // test expects "[CORE] Engine created" as its first entry, so each Create starts the log
        // afresh.
        s_scratch.reset(new ScratchDirectory("v3d_engine"));
        s_scratch->enter();
    }
    static void TearDownTestSuite() { s_scratch.reset(); }
    inline static std::unique_ptr<ScratchDirectory> s_scratch;
};

// Holds destructor calls in the order they ran. ShutdownOrder clears it before use.
std::vector<std::string> g_destroyed;

struct RecordingTimer : TimerBase {
    ~RecordingTimer() override { g_destroyed.push_back("timer"); }
    void update() override {}
    void reset() override {}
};
struct RecordingFactory : Factory {
    ~RecordingFactory() override { g_destroyed.push_back("factory"); }
};
struct RecordingInput : InputManagerBase {
    void enumerateDevices() override {}
    void update(float) override {}
    ~RecordingInput() override { g_destroyed.push_back("input"); }
};
struct RecordingRenderer : RendererBase {
    RecordingRenderer() : RendererBase(nullptr) {}
    void setWorldMatrix(const Matrix4&) override {}
    void setViewMatrix(const Matrix4&) override {}
    void setProjectionMatrix(const Matrix4&) override {}
    // Subsystems deleted before the log may still log.
    ~RecordingRenderer() override
    {
        // This line must appear in log.txt, so the log has to outlive the renderer at shutdown.
        LogMessage("Renderer gone");
        g_destroyed.push_back("renderer");
    }
};
struct RecordingTextures : TextureManager {
    ~RecordingTextures() override { g_destroyed.push_back("textures"); }
};
struct RecordingShaders : ShaderManager {
    ~RecordingShaders() override { g_destroyed.push_back("shaders"); }
};
struct RecordingPasses : RenderPassManager {
    ~RecordingPasses() override
    {
        // Records whether the config still exists at this point; the expected "passes" means it
        // does.
        g_destroyed.push_back(GetConfig() ? "passes" : "passes without config");
    }
};
struct RecordingWindow : RenderWindowBase {
    ~RecordingWindow() override
    {
        // The expected "window" means the config is gone by now, and GetLog throwing shows the log
        // is gone too, so the window outlives both.
        g_destroyed.push_back(GetConfig() ? "window with config" : "window");
        EXPECT_THROW(GetLog(), NullPointerException);
    }
};

}

TEST_F(Engine, GettersThrowBeforeCreate)
{
    // LogMessage throws as well, so nothing can log before an engine exists.
    const std::vector<std::function<void()>> getters = {
        [] { GetEngine(); },           [] { GetFactory(); },          [] { GetRenderer(); },
        [] { GetTimer(); },            [] { GetInputManager(); },     [] { GetTextureManager(); },
        [] { GetShaderManager(); },    [] { GetRenderPassManager(); }, [] { GetLog(); },
        [] { GetConfig(); },           [] { LogMessage("x"); },       [] { EngineBase::GetInstance(); },
    };
    for (const auto& getter : getters)
        EXPECT_THROW(getter(), NullPointerException);
}

TEST_F(Engine, CreateTypeZeroAndInitialize)
{
    // TestEngine creates an engine with the given name, and without a name it is "TEST", as
    // CreateFailures shows.
    TestEngine test("VANTOR");
    EngineBase& engine = GetEngine();
    EXPECT_EQ(&engine, &EngineBase::GetInstance());
    EXPECT_EQ(engine.getName(), "VANTOR");
    EXPECT_EQ(engine.getType(), 0);
    // Create alone builds none of the subsystems. initialize adds the factory, and the renderer
    // stays null even after it.
    EXPECT_EQ(GetFactory(), nullptr);
    EXPECT_EQ(GetRenderer(), nullptr);
    EXPECT_EQ(GetTimer(), nullptr);
    EXPECT_EQ(GetTextureManager(), nullptr);
    EXPECT_FALSE(engine.getRenderWindow());
    EXPECT_EQ(engine.adapterBegin(), engine.adapterEnd());
    ASSERT_NE(GetConfig(), nullptr);
    EXPECT_TRUE(GetConfig()->isWindowed());
    EXPECT_EQ(&GetLog(), engine.getLog());

    const std::string banner = ReadFile("log.txt");
    // The file opens with a line of 70 '=' and its newline, the first of the four banner lines
    // that LogEntries skips.
    EXPECT_EQ(banner.substr(0, 71), std::string(70, '=') + "\n");
    EXPECT_THAT(LogEntries(), ElementsAre("[CORE] Engine created"));

    engine.initialize();
    EXPECT_NE(GetFactory(), nullptr);
    EXPECT_EQ(GetRenderer(), nullptr);
    LogMessage("after");
    // Each line carries its channel's tag: LogMessage writes CORE, and the DX9 channel writes DX9.
    LogChannelMessage(LOGCHANNEL_DX9, "device");
    EXPECT_THAT(LogEntries(),
                ElementsAre("[CORE] Engine created", "[CORE] Creating object factory", "[CORE] after", "[DX9] device"));

    // The arguments are name, profile, display mode, viewport, back buffer count and windowed.
    // setConfig replaces the default windowed config.
    Config config("demo", "high", DisplayMode(640, 480, 6, 75), nullptr, 3, false);
    engine.setConfig(config);
    EXPECT_EQ(GetConfig()->getBackBufferCount(), 3u);
    EXPECT_FALSE(GetConfig()->isWindowed());
    EXPECT_EQ(GetConfig()->getDisplayMode().getFormat(), 6);
    EXPECT_EQ(GetConfig()->getName(), "demo");
}

TEST_F(Engine, CreateFailures)
{
    {
        TestEngine test;
        EngineBase* first = &GetEngine();
        // A second Create throws and leaves the first engine, named "TEST", in place.
        EXPECT_THAT(Failure([] { EngineBase::Create("SECOND", 0); }),
                    HasSubstr("failed with message 'The singleton instance is already constructed' in file "
                              "'Base/V3D_EngineBase.cpp'"));
        EXPECT_EQ(&GetEngine(), first);
        EXPECT_EQ(GetEngine().getName(), "TEST");
    }
    // By this point the scoped engine is gone. Type 2 is rejected and leaves no engine behind,
    // while type 1 is accepted.
    EXPECT_THAT(Failure([] { EngineBase::Create("BAD", 2); }),
                HasSubstr("failed with message 'Unable to create an engine of the specified type'"));
    EXPECT_THROW(GetEngine(), NullPointerException);

    EngineBase::Create("VANTOR", 1);
    EXPECT_EQ(GetEngine().getType(), 1);
    // destroy removes the singleton, so later tests can Create again.
    EngineTestAccess::destroy();
    EXPECT_THROW(GetEngine(), NullPointerException);
}

TEST_F(Engine, ShutdownOrder)
{
    g_destroyed.clear();
    EngineBase::Create("VANTOR", 0);
    // Installed out of order on purpose: the destructor fixes the order. The render-pass
    // manager builds its passes through the factory and the shader manager.
    EngineTestAccess::setShaderManager(new RecordingShaders());
    // The install order differs from the expected destruction order, so the check below shows that
    // destroy sets the order itself.
    EngineTestAccess::setFactory(new RecordingFactory());
    EngineTestAccess::setRenderPassManager(new RecordingPasses());
    EngineTestAccess::setRenderWindow(Ptr<RenderWindowBase>(new RecordingWindow()));
    EngineTestAccess::setTextureManager(new RecordingTextures());
    EngineTestAccess::setRenderer(new RecordingRenderer());
    EngineTestAccess::setInputManager(new RecordingInput());
    EngineTestAccess::setTimer(new RecordingTimer());
    // A single null adapter entry is counted as one, and destroy runs with it in the list.
    EngineTestAccess::addAdapter(nullptr);
    EXPECT_NE(GetRenderer(), nullptr);
    EXPECT_NE(GetInputManager(), nullptr);
    EXPECT_NE(GetShaderManager(), nullptr);
    EXPECT_NE(GetRenderPassManager(), nullptr);
    EXPECT_EQ(GetEngine().adapterEnd() - GetEngine().adapterBegin(), 1);
    EngineTestAccess::destroy();
    // The timer and factory go first and the window goes last, after the config and the log are
    // gone.
    EXPECT_THAT(g_destroyed, ElementsAre("timer", "factory", "input", "renderer", "textures", "shaders", "passes",
                                         "window"));
    // The shader manager releases its shaders as it goes.
    std::vector<std::string> entries = LogEntries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front(), "[CORE] Engine created");
    // Drops everything before the shutdown line. If that line were missing, find would return end
    // and the list would empty, failing the match.
    entries.erase(entries.begin(), std::find(entries.begin(), entries.end(), "[CORE] Shutting down engine"));
    EXPECT_THAT(entries, ElementsAre("[CORE] Shutting down engine", "[CORE] Renderer gone",
                                     "[CORE] Releasing fragment shaders", "[CORE] Releasing vertex shaders"));
}

TEST_F(Engine, ProgramExitShutsTheEngineDown)
{
    // EXPECT_EXIT runs the block in a child process, where std::exit(0) triggers the shutdown. The
    // child's log.txt in the shared directory is what the parent reads afterwards.
    EXPECT_EXIT(
        {
            EngineBase::Create("VANTOR", 0);
            GetEngine().initialize();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_THAT(LogEntries(), ElementsAre("[CORE] Engine created", "[CORE] Creating object factory",
                                          "[CORE] Shutting down engine"));
}

namespace {

Config ReadConfig(const std::string& text)
{
    std::istringstream in(text);
    // Keys absent from the text keep the Config's defaults, as the empty case in ConfigFile shows.
    Deserializer d(in);
    Config config;
    d.readObject("CONFIG", config);
    return config;
}

std::string WriteConfig(Config config)
{
    std::ostringstream out;
    Serializer s(out);
    s.writeObject("CONFIG", config);
    // The text is taken only after writeDocument.
    s.writeDocument();
    return out.str();
}

}

TEST_F(Engine, ConfigFile)
{
    // An empty element gives the defaults: one back buffer, windowed, empty names, width 0, format
    // 3 and 60 Hz.
    const Config empty = ReadConfig("<CONFIG/>");
    EXPECT_EQ(empty.getBackBufferCount(), 1u);
    EXPECT_TRUE(empty.isWindowed());
    EXPECT_EQ(empty.getName(), "");
    EXPECT_EQ(empty.getProfile(), "");
    EXPECT_EQ(empty.getDisplayMode().getWidth(), 0u);
    EXPECT_EQ(empty.getDisplayMode().getFormat(), 3);
    EXPECT_EQ(empty.getDisplayMode().getRefreshRate(), 60u);
    EXPECT_EQ(empty.getViewport(), nullptr);

    const Config full = ReadConfig(
        "<CONFIG NAME=\"demo\" PROFILE=\"party\" BACKBUFFERCOUNT=\"2\" WINDOWED=\"false\">\n"
        "  <DISPLAYMODE WIDTH=\"800\" HEIGHT=\"600\" DEPTH=\"16\" REFRESH=\"85\"/>\n"
        "</CONFIG>\n");
    EXPECT_EQ(full.getName(), "demo");
    EXPECT_EQ(full.getProfile(), "party");
    EXPECT_EQ(full.getBackBufferCount(), 2u);
    EXPECT_FALSE(full.isWindowed());
    EXPECT_EQ(full.getDisplayMode().toString(), "800x600@85Hz");
    EXPECT_EQ(full.getDisplayMode().getFormat(), 6);

    // WINDOWED is matched case-sensitively, so only "true" reads as true.
    EXPECT_FALSE(ReadConfig("<CONFIG WINDOWED=\"TRUE\"/>").isWindowed());
    EXPECT_TRUE(ReadConfig("<CONFIG WINDOWED=\"true\"/>").isWindowed());
    // DEPTH 32 maps to format 3 and format 6 writes back as DEPTH 16, so both depths survive a
    // round trip.
    EXPECT_EQ(ReadConfig("<CONFIG><DISPLAYMODE DEPTH=\"32\"/></CONFIG>").getDisplayMode().getFormat(), 3);

    EXPECT_EQ(WriteConfig(Config("demo", "party", DisplayMode(640, 480, 6, 60), nullptr, 2, true)),
              "<CONFIG NAME=\"demo\" PROFILE=\"party\" BACKBUFFERCOUNT=\"2\" WINDOWED=\"true\">\n"
              "  <DISPLAYMODE WIDTH=\"640\" HEIGHT=\"480\" DEPTH=\"16\" REFRESH=\"60\"/>\n"
              "</CONFIG>\n");
    EXPECT_THAT(WriteConfig(Config()), HasSubstr("DEPTH=\"32\""));
    const Config back = ReadConfig(WriteConfig(Config("a", "b", DisplayMode(1024, 768, 6, 70), nullptr, 4, false)));
    EXPECT_EQ(back.getDisplayMode().getFormat(), 6);
    EXPECT_EQ(back.getDisplayMode().toString(), "1024x768@70Hz");
    EXPECT_EQ(back.getBackBufferCount(), 4u);
    EXPECT_FALSE(back.isWindowed());
}

TEST_F(Engine, ConfigFailures)
{
    // An unknown DEPTH such as 24, or no DEPTH at all, throws the same error with no line number
    // (-1).
    for (const char* text : {"<CONFIG><DISPLAYMODE DEPTH=\"24\"/></CONFIG>", "<CONFIG><DISPLAYMODE/></CONFIG>"}) {
        try {
            ReadConfig(text);
            ADD_FAILURE() << text;
        } catch (const GeneralException& e) {
            EXPECT_STREQ(e.what(), "Config specified unknown bitdepth");
            EXPECT_EQ(e.getLine(), -1);
        }
    }
    // Keys read before the failure stay read.
    std::istringstream in("<DISPLAYMODE WIDTH=\"320\" HEIGHT=\"200\" REFRESH=\"50\" DEPTH=\"8\"/>");
    Deserializer d(in);
    DisplayMode mode;
    EXPECT_THROW(d.readObject("DISPLAYMODE", mode), GeneralException);
    // The attributes read before DEPTH stay set in mode, while its format keeps the default 3.
    EXPECT_EQ(mode.toString(), "320x200@50Hz");
    EXPECT_EQ(mode.getFormat(), 3);
    EXPECT_EQ(DisplayMode().toString(), "0x0@60Hz");
    EXPECT_EQ(DisplayMode(640, 480, 3, 60).toString(), "640x480@60Hz");

    // As the program entry reads it.
    {
        // The scope closes the stream, so the text is flushed before it is read back.
        std::ofstream file("config.xml");
        file << "<CONFIG NAME=\"x\" BACKBUFFERCOUNT=\"3\">\n  <DISPLAYMODE WIDTH=\"640\" HEIGHT=\"480\" DEPTH=\"32\" "
                "REFRESH=\"60\"/>\n</CONFIG>\n";
    }
    std::ifstream file("config.xml");
    Deserializer fromFile(file);
    Config config;
    EXPECT_TRUE(fromFile.readObject("CONFIG", config));
    EXPECT_EQ(config.getBackBufferCount(), 3u);
    // The Deserializer constructor itself throws when the stream failed to open.
    EXPECT_THAT(Failure([] {
                    std::ifstream missing("missing.xml");
                    Deserializer d(missing);
                }),
                HasSubstr("'Invalid input stream state'"));
    // A non-numeric BACKBUFFERCOUNT throws rather than keeping the default.
    EXPECT_THROW(ReadConfig("<CONFIG BACKBUFFERCOUNT=\"two\"/>"), GeneralException);
}
