// The program entry's own pieces: configuration, loading screen, the handler around start-up
// and loop, and the two helpers the production does not call.
#include "EngineTestAccess.h"
#include "FrameRecorder.h"
#include "ImageFixtures.h"
#include "ResourceTest.h"
#include "V3D_Assert.h"
#include "V3D_Camera.h"
#include "V3D_ImageManager.h"
#include "V3D_InputEvent.h"
#include "V3D_MainWin32.h"
#include "V3D_Path.h"
#include "V3D_Scene.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>

using namespace Vantor3D;
using namespace Fixtures;

namespace {

// One message box as the sink received it, with its caption and text; the box's style flags are
// not kept.
struct Box {
    std::string caption;
    std::string text;
};

// Each test installs a message-box sink, so every box the entry code shows is recorded in m_boxes
// for the checks.
class ProgramEntryTest : public ResourceTest {
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        SetMessageBoxSink([this](const std::string& caption, const std::string& text, UINT) {
            m_boxes.push_back({caption, text});
        });
    }
    void TearDown() override
    {
        // An empty function removes the sink before the fixture goes, since the installed lambda
        // captures this and must not be called once the fixture is gone.
        SetMessageBoxSink({});
        ResourceTest::TearDown();
    }

    std::vector<Box> m_boxes;
};

TEST_F(ProgramEntryTest, LoadConfigReadsTheConfigElementAndKeepsDefaultsWithoutOne)
{
    // WINDOWED is false here, the opposite of the windowed default checked further down, so the
    // getter is seen reading the file.
    WriteFile("config.xml", "<CONFIG NAME=\"RIDE\" PROFILE=\"party\" BACKBUFFERCOUNT=\"2\" WINDOWED=\"false\">\n"
                            "  <DISPLAYMODE WIDTH=\"800\" HEIGHT=\"600\" DEPTH=\"32\" REFRESH=\"60\"/>\n"
                            "</CONFIG>\n");
    const Config config = LoadConfig("config.xml");
    EXPECT_EQ(config.getName(), "RIDE");
    EXPECT_EQ(config.getProfile(), "party");
    EXPECT_EQ(config.getBackBufferCount(), 2u);
    EXPECT_FALSE(config.isWindowed());
    EXPECT_EQ(config.getDisplayMode().getWidth(), 800u);
    EXPECT_EQ(config.getDisplayMode().getHeight(), 600u);

    // A document without a CONFIG element still loads, but every value equals a
    // default-constructed Config.
    WriteFile("other.xml", "<SOMETHING/>\n");
    const Config defaults = LoadConfig("other.xml");
    EXPECT_EQ(defaults.getName(), Config().getName());
    EXPECT_EQ(defaults.getBackBufferCount(), Config().getBackBufferCount());
    EXPECT_TRUE(defaults.isWindowed());
}

TEST_F(ProgramEntryTest, LoadConfigOfAMissingFileThrows)
{
    // A missing file is an error, unlike a file that merely lacks the element.
    EXPECT_THROW(LoadConfig("no-such-config.xml"), ExceptionBase);
}

// Whatever leaves a covered stretch is logged and shown, and the program fails; nothing
// escapes as a crash.
TEST_F(ProgramEntryTest, EveryExceptionLeavingACoveredStretchIsLoggedShownAndFails)
{
    // Each case pairs a stretch that throws one kind of value with the text that must reach both
    // the log and the box.
    struct Case {
        const char* name;
        std::function<void()> stretch;
        std::string logged;
    };
    // The kinds run from the engine's own exceptions through std::bad_alloc and other
    // std::exception types to a thrown int, which carries no text and so is reported under a fixed
    // one.
    const Case cases[] = {
        {"engine exception", [] { V3D_THROW(GeneralException, "Unable to load scene"); }, "Unable to load scene"},
        {"enforcement", [] { V3D_ENFORCE(false, "No adapters found!"); }, "No adapters found!"},
        {"out of memory", [] { throw std::bad_alloc(); }, "Out of memory"},
        {"standard exception", [] { throw std::runtime_error("vector too long"); }, "vector too long"},
        {"anything else", [] { throw 42; }, "Unknown exception"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case so the size check counts only the box this stretch caused.
        m_boxes.clear();
        EXPECT_FALSE(RunCovered(c.stretch));
        EXPECT_TRUE(Contains(LogText(), c.logged)) << LogText();
        // Exactly one box per failure: none would hide it, two would mean it was reported twice.
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].caption, "VANTOR Exception");
        EXPECT_NE(m_boxes[0].text.find(c.logged), std::string::npos) << m_boxes[0].text;
    }
    m_boxes.clear();
    // A stretch that returns normally gives true and shows nothing.
    EXPECT_TRUE(RunCovered([] {}));
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(ProgramEntryTest, AFailureBeforeTheEngineExistsIsStillShownAndFails)
{
    // With the engine destroyed the failure must still reach a box; the engine is created again at
    // the end so the rest of the run has one.
    EngineTestAccess::destroy();
    EXPECT_FALSE(RunCovered([] { V3D_THROW(GeneralException, "Unable to create music stream"); }));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(m_boxes[0].text.find("Unable to create music stream"), std::string::npos);
    EngineBase::Create("TEST", 0);
}

TEST_F(ProgramEntryTest, TheLoadingScreenIsOneOverlayQuadPresentedOnAClearedWindow)
{
    // The recording renderer turns each call into text instead of drawing, so the loading screen's
    // order of calls can be compared as strings.
    FrameRecorder& renderer = InstallFrameRecorder();
    std::filesystem::create_directories("textures");
    // An 8 x 8 three-channel gradient JPEG is enough for the image manager to find and decode a
    // loading.jpg.
    WriteFile("textures/loading.jpg", EncodeJPEG(8, 8, 3, Gradient(8, 8, 3)));
    ImageManager::getInstance().addSearchPath(Path("./textures", '/'));

    ShowLoadingScreen();

    const std::vector<std::string> expected = {"clear", "begin", "draw Overlay loading.jpg", "end", "present"};
    std::vector<std::string> calls;
    // Calls starting with "target" are dropped; each other call is cut before its last " ->" with
    // the spaces before it trimmed, so "draw Overlay loading.jpg  -> x" becomes "draw Overlay
    // loading.jpg", and a call without " ->" only loses trailing spaces.
    for (const std::string& call : renderer.calls())
        if (call.rfind("target", 0) != 0)
            calls.push_back(call.substr(0, call.find_last_not_of(" ", call.rfind(" ->")) + 1));
    EXPECT_EQ(calls, expected);
    ASSERT_EQ(renderer.draws().size(), 1u);
    const DrawRecord& draw = renderer.draws()[0];
    EXPECT_EQ(draw.pass, "Overlay");
    EXPECT_EQ(draw.texture(0), "loading.jpg");
    EXPECT_EQ(draw.var("lightAmbient"), (std::vector<float>{1, 1, 1, 1}));
}

TEST_F(ProgramEntryTest, TheFreeLookControllerTurnsAFreeCameraByTheJoystickAxes)
{
    Ptr<Scene> scene(new Scene("Scene"));
    Ptr<Camera> camera = scene->createCamera("Camera");
    // Starting in target mode lets the switch to free mode after update be seen.
    camera->setMode(CAMERAMODE_TARGET);
    FreeLookCameraController controller(camera);
    // Axes 0 to 2 set x, y and z; the button and the axis index 3 carry 9, which would show up in
    // the axes if either were taken.
    const struct {
        int32_t type;
        int32_t index;
        float value;
    } events[] = {
        {INPUTEVENT_JOYMOVE, 0, 0.5f}, {INPUTEVENT_JOYMOVE, 1, -0.25f}, {INPUTEVENT_JOYMOVE, 2, 0.75f},
        {INPUTEVENT_JOYDOWN, 0, 9.0f},  // a button leaves the axes alone
        {INPUTEVENT_JOYMOVE, 3, 9.0f},  // no such axis
    };
    for (const auto& e : events) {
        InputEvent event;
        event.type = e.type;
        event.index = e.index;
        event.value = e.value;
        controller.onInput(event);
    }
    EXPECT_FLOAT_EQ(controller.getAxis().x(), 0.5f);
    EXPECT_FLOAT_EQ(controller.getAxis().y(), -0.25f);
    EXPECT_FLOAT_EQ(controller.getAxis().z(), 0.75f);

    // Yaw and pitch are read first so only the change made by update is compared.
    const float yaw = camera->getYaw();
    const float pitch = camera->getPitch();
    // Over 2 seconds the yaw moves by minus x times the time, 0.5 x 2 giving -1, and the pitch by
    // y times the time, -0.25 x 2 giving -0.5.
    controller.update(2.0f);
    EXPECT_EQ(camera->getMode(), CAMERAMODE_FREE);
    EXPECT_NEAR(camera->getYaw() - yaw, -1.0f, 1e-5f);
    EXPECT_NEAR(camera->getPitch() - pitch, -0.5f, 1e-5f);
}

TEST_F(ProgramEntryTest, TheImageRoundTripWritesBothPatternsAndFindsThemEqual)
{
    std::filesystem::create_directories("work");
    std::filesystem::create_directories("TestData");
    // Run from work, the round trip writes its TestData output one level up, into the TestData
    // made beside work, where the checks below find it.
    const std::filesystem::path home = std::filesystem::current_path();
    std::filesystem::current_path("work");
    // An unchanged assertion-report count means the patterns compared equal and no assertion
    // failed inside.
    const int reports = AssertionReportCount();
    TestImageRoundTrip();
    // Restored before the checks so the relative paths below resolve from the fixture's folder.
    std::filesystem::current_path(home);
    EXPECT_EQ(AssertionReportCount(), reports);
    EXPECT_TRUE(std::filesystem::exists("TestData/pattern.png"));
    EXPECT_TRUE(std::filesystem::exists("TestData/pattern_copy.png"));
}

}
