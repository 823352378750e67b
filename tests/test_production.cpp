// The production run as a program on a copy of the run directory, in a real window on a
// private X server with SDL's dummy audio driver: ending early and failing to start.
#include "ProductionRun.h"
#include "ProductionEnvironment.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

namespace {

const char* const TITLE = "-[ RIDE THE SIGNAL (Party version) ]-";

[[maybe_unused]] ::testing::Environment* const g_xvfb = ::testing::AddGlobalTestEnvironment(new ProductionEnvironment);

// The reason is in the log and shown, the text shown is the text logged, and the run failed.
void ExpectFailureReported(const RunDirectoryCopy& run, int code, const std::string& message)
{
    EXPECT_NE(code, -1) << "still running";
    EXPECT_EQ(code, 1);
    const std::string log = run.read("log.txt");
    const std::string shown = run.read("stderr.txt");
    EXPECT_NE(shown.find("[VANTOR Exception]"), std::string::npos) << shown;
    EXPECT_NE(log.find(message), std::string::npos) << log;
    EXPECT_NE(shown.find(message), std::string::npos) << shown;
    const std::string caption = "[VANTOR Exception] ";
    const size_t start = shown.find(caption);
    if (start != std::string::npos) {
        const size_t from = start + caption.size();
        const std::string text = shown.substr(from, shown.find('\n', from) - from);
        EXPECT_NE(log.find(text), std::string::npos) << text << "\n" << log;
    }
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

double SecondsSinceWritten(const std::string& path)
{
    namespace fs = std::filesystem;
    return std::chrono::duration<double>(fs::file_time_type::clock::now() - fs::last_write_time(path)).count();
}

TEST(ProductionTest, EscapeEndsTheRunEarlyWithCodeZero)
{
    RunDirectoryCopy run(V3D_RUN_DIR);
    const Picture loading = LoadPicture(run.file("textures/loading.jpg"));
    ASSERT_FALSE(loading.empty());
    ProductionProcess program;
    ASSERT_TRUE(program.start(V3D_PRODUCTION, run.path()));
    X11Session x;
    ASSERT_TRUE(x.connected());
    ASSERT_TRUE(x.findWindow(TITLE, 120)) << run.read("stderr.txt");
    ASSERT_FALSE(x.waitForPictureOtherThan(loading, 180).empty()) << run.read("log.txt");
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ASSERT_TRUE(program.running());
    x.pressKey(XK_Escape);
    EXPECT_EQ(program.wait(30), 0) << run.read("stderr.txt");
}

// The first half minute of the timeline, then SIGTERM (as from a shell or a time limit),
// which closes the window: a clean quit. In the sanitizer build any report fails the run.
TEST(ProductionTest, TheFirstThirtySecondsPlayAndTerminationIsACleanQuit)
{
    RunDirectoryCopy run(V3D_RUN_DIR);
    const Picture loading = LoadPicture(run.file("textures/loading.jpg"));
    ProductionProcess program;
    ASSERT_TRUE(program.start(V3D_PRODUCTION, run.path()));
    X11Session x;
    ASSERT_TRUE(x.findWindow(TITLE, 120)) << run.read("stderr.txt");
    ASSERT_FALSE(x.waitForPictureOtherThan(loading, 300).empty()) << run.read("log.txt");
    std::this_thread::sleep_for(std::chrono::seconds(30));
    ASSERT_TRUE(program.running()) << run.read("stderr.txt");
    program.signal(SIGTERM);
    EXPECT_EQ(program.wait(120), 0) << run.read("stderr.txt");
    const std::string reports = run.read("stderr.txt");
    for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error:"})
        EXPECT_EQ(reports.find(report), std::string::npos) << reports;
}

// A file the production needs is missing: the reason is in the log and shown, and the run
// fails, whether the file is read before or after the handler of the loop is in force.
TEST(ProductionTest, AMissingDataFileEndsWithTheMessageInTheLogAndAFailure)
{
    const struct {
        const char* removed;
        const char* message;
    } cases[] = {
        {"scenes/bloem2/bloem.xml", "Invalid input stream state"},
        {"scenes/greeble2/Tube01.surf", "Unable to open surface"},
        {"config.xml", "Invalid input stream state"},
        {"track.ogg", "Unable to create music stream"},
        {"DX9Shaders/overlay.psh", "Fragment shader compile error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.removed);
        RunDirectoryCopy run(V3D_RUN_DIR);
        ASSERT_TRUE(std::filesystem::remove(run.file(c.removed)));
        ProductionProcess program;
        ASSERT_TRUE(program.start(V3D_PRODUCTION, run.path()));
        ExpectFailureReported(run, program.wait(240), c.message);
    }
}

// Every time is read from the music, so music that ends before the closing effect quits would
// hold the production on one frame for ever. A file cut short shows its length at once; one
// with its middle cut out claims its whole length and is found out when it stops.
TEST(ProductionTest, MusicThatEndsBeforeTheProductionFailsTheRun)
{
    const struct {
        const char* cut;
        size_t tailKept;
        const char* message;
    } cases[] = {
        {"the first 300,000 bytes", 0, "The music ends before the production does"},
        {"the first 300,000 bytes and the last 8,000", 8000, "The music stopped before the end of the production"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cut);
        RunDirectoryCopy run(V3D_RUN_DIR);
        const std::string track = run.read("track.ogg");
        ASSERT_GT(track.size(), 300000u + c.tailKept);
        WriteFile(run.file("track.ogg"), track.substr(0, 300000) + track.substr(track.size() - c.tailKept));
        ProductionProcess program;
        ASSERT_TRUE(program.start(V3D_PRODUCTION, run.path()));
        ExpectFailureReported(run, program.wait(300), c.message);
    }
}

// Keys pressed from the moment the window exists, while the production still loads and no
// window has the keyboard focus, wait for the loop: each F1 gives a screenshot, and Escape
// ends the run at once.
TEST(ProductionTest, KeysPressedWhileLoadingWithoutFocusAreHandledWhenThePlayBegins)
{
    RunDirectoryCopy run(V3D_RUN_DIR);
    ProductionProcess program;
    ASSERT_TRUE(program.start(V3D_PRODUCTION, run.path()));
    X11Session x;
    ASSERT_TRUE(x.connected());
    ASSERT_TRUE(x.findWindow(TITLE, 120)) << run.read("stderr.txt");
    x.pressKeyUnfocused(XK_F1);
    x.pressKeyUnfocused(XK_F1);
    x.pressKeyUnfocused(XK_Escape);
    ASSERT_TRUE(program.running());
    ASSERT_FALSE(std::filesystem::exists(run.file("shot0.png"))) << "the keys came after the loading";

    EXPECT_EQ(program.wait(300), 0) << run.read("stderr.txt");
    ASSERT_TRUE(std::filesystem::exists(run.file("shot0.png"))) << run.read("log.txt");
    ASSERT_TRUE(std::filesystem::exists(run.file("shot1.png"))) << run.read("log.txt");
    EXPECT_FALSE(std::filesystem::exists(run.file("shot2.png")));
    EXPECT_LT(SecondsSinceWritten(run.file("shot1.png")), 20) << "Escape waited for the end of the timeline";
}


// Without a display the run must not play unseen: it fails at once and says why, whether
// DISPLAY names a display that no server holds or is not set at all.
TEST(ProductionTest, NoDisplayFailsTheStartWithTheReason)
{
    const char* const unheld = ":999";
    Display* server = XOpenDisplay(unheld);
    if (server)
        XCloseDisplay(server);
    ASSERT_EQ(server, nullptr) << "a server holds " << unheld;
    const struct {
        std::optional<std::string> display;
        const char* message;
    } cases[] = {
        {unheld, "Unable to create window: No display: cannot open DISPLAY=:999"},
        {std::nullopt, "Unable to create window: No display: DISPLAY is not set"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display.value_or("DISPLAY not set"));
        RunDirectoryCopy run(V3D_RUN_DIR);
        ProductionProcess program;
        ASSERT_TRUE(program.start(V3D_PRODUCTION, run.path(), {{"DISPLAY", c.display}, {"SDL_VIDEODRIVER", std::nullopt}}));
        ExpectFailureReported(run, program.wait(120), c.message);
    }
}

}
