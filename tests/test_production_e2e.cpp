// The whole production, start to end, as a program on a copy of the run directory in a real
// window on a private X server with SDL's dummy audio driver. Takes about two and a half
// minutes: it plays in real time.
#include "ProductionRun.h"
#include "ProductionEnvironment.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

namespace {

// Texts the engine writes only when something went wrong: an error entry, an exception's or
// an enforcement's text, a caught exception of another kind, a failed load, compile or
// assertion.
const char* const kErrorTexts[] = {
    "[ERROR] ",       "Exception '",     "Enforcement '",      "Unexpected exception", "Unknown exception",
    "Out of memory",  "Unable to ",      "Cannot handle image", "Compile errors:",     "Assertion failed",
};

::testing::AssertionResult HasNoErrorLine(const std::string& name, const std::string& text)
{
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        for (const char* error : kErrorTexts)
            if (line.find(error) != std::string::npos)
                return ::testing::AssertionFailure() << name << " holds \"" << line << "\"";
    return ::testing::AssertionSuccess();
}

[[maybe_unused]] ::testing::Environment* const g_xvfb = ::testing::AddGlobalTestEnvironment(new ProductionEnvironment);

TEST(ProductionEndToEndTest, ShowsTheLoadingScreenPlaysTheTimelineAndQuitsByItself)
{
    RunDirectoryCopy run(V3D_RUN_DIR);
    const Picture loading = LoadPicture(run.file("textures/loading.jpg"));
    ASSERT_FALSE(loading.empty());
    ProductionProcess program;
    ASSERT_TRUE(program.start(V3D_PRODUCTION, run.path()));
    X11Session x;
    ASSERT_TRUE(x.connected());
    ASSERT_TRUE(x.findWindow("-[ RIDE THE SIGNAL (Party version) ]-", 120)) << run.read("stderr.txt");

    // The first thing on screen is the loading picture, and it stays while the effects load.
    const Picture first = x.waitForPicture(120);
    ASSERT_FALSE(first.empty()) << run.read("log.txt");
    EXPECT_LT(PictureDifference(first, loading), 12);

    // The loop's first present follows the start of the music at once.
    const Picture timeline = x.waitForPictureOtherThan(loading, 180);
    ASSERT_FALSE(timeline.empty()) << run.read("log.txt");
    const double musicStart = NowSeconds();
    std::printf("loading took %.1f s\n", program.secondsSinceStart());

    // F1 in the middle of five effects on the main layer.
    const struct {
        const char* effect;
        double time;
    } shots[] = {{"Bloem", 13}, {"EnormBot", 41}, {"Greeble", 68}, {"IetsMinderBot", 95}, {"Spikes", 122}};
    for (const auto& shot : shots) {
        const double wait = musicStart + shot.time - NowSeconds();
        if (wait > 0)
            std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        ASSERT_TRUE(program.running()) << "ended before " << shot.effect << "\n" << run.read("log.txt");
        x.pressKey(XK_F1);
    }

    const int code = program.wait(60);
    const double played = NowSeconds() - musicStart;
    EXPECT_EQ(code, 0) << run.read("stderr.txt");
    // The closing effect starts at 136.1 s and quits once more than 6 s have passed.
    EXPECT_NEAR(played, 142.1, 3.0);
    std::printf("played %.1f s after the music started\n", played);
    const std::string log = run.read("log.txt");
    EXPECT_NE(log.find("[CORE] Engine created\n"), std::string::npos) << "no log of the run";
    EXPECT_TRUE(HasNoErrorLine("log.txt", log));
    EXPECT_TRUE(HasNoErrorLine("stderr.txt", run.read("stderr.txt")));

    // Each shot shows its own effect: not black, and not the picture of the one before.
    const std::filesystem::path keep = std::filesystem::current_path() / "production_shots";
    std::filesystem::create_directories(keep);
    Picture previous;
    for (size_t i = 0; i < std::size(shots); ++i) {
        SCOPED_TRACE(shots[i].effect);
        const std::string name = "shot" + std::to_string(i) + ".png";
        ASSERT_TRUE(std::filesystem::exists(run.file(name))) << run.read("log.txt");
        std::filesystem::copy_file(run.file(name), keep / (std::string(shots[i].effect) + ".png"),
                                   std::filesystem::copy_options::overwrite_existing);
        const Picture picture = LoadPicture(run.file(name));
        ASSERT_FALSE(picture.empty());
        EXPECT_GT(picture.meanBrightness(), 8.0);
        if (!previous.empty()) {
            EXPECT_GT(PictureDifference(picture, previous), 10.0);
        }
        previous = picture;
    }
    EXPECT_FALSE(std::filesystem::exists(run.file("shot" + std::to_string(std::size(shots)) + ".png")));
}

}
