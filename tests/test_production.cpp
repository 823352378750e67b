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
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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

// Some bytes that no reader of the data set takes for its own format.
std::string Garbage()
{
    std::string bytes(4096, '\0');
    uint32_t state = 12345;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = char(state >> 24);
    }
    return bytes;
}

void ReplaceText(const std::string& path, const std::string& from, const std::string& to)
{
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " in " << path;
    WriteFile(path, text.replace(at, from.size(), to));
}

enum class Damage { Missing, Empty, Folder, Garbage, Edited };

void Apply(Damage damage, const std::string& path)
{
    namespace fs = std::filesystem;
    switch (damage) {
    case Damage::Missing:
        ASSERT_TRUE(fs::remove(path)) << path;
        break;
    case Damage::Empty:
        WriteFile(path, "");
        break;
    case Damage::Folder:
        ASSERT_TRUE(fs::remove(path)) << path;
        ASSERT_TRUE(fs::create_directory(path)) << path;
        break;
    case Damage::Garbage:
        WriteFile(path, Garbage());
        break;
    case Damage::Edited:
        ReplaceText(path, "\"cam01\"", "\"cam02\"");
        break;
    }
}

// A data file the production needs is missing, empty, a folder, garbage or lacks what an
// effect looks up: the run fails, and the log and the box give the reader's own text and
// name the file, with the cause where the file system shows it. The runs go at once.
TEST(ProductionTest, ADamagedDataFileEndsWithTheFileNamedInTheLogAndTheBox)
{
    const struct {
        Damage damage;
        const char* file;
        const char* message;
        const char* named;
    } cases[] = {
        {Damage::Missing, "config.xml", "Invalid input stream state", "while reading 'config.xml': No such file or directory"},
        {Damage::Empty, "config.xml", "The configuration gives no display mode", "while reading 'config.xml': The file is empty"},
        {Damage::Garbage, "config.xml", "Parse error: Expected '<'", "in file 'Common/V3D_XMLParser.cpp' while reading 'config.xml'"},
        {Damage::Missing, "scenes/bloem2/bloem.xml", "Invalid input stream state",
         "while reading './scenes/bloem2/bloem.xml': No such file or directory"},
        {Damage::Empty, "scenes/bot/bot.xml", "No camera 'cam01' in the scene file './scenes/bot/bot.xml' (The file is empty)", ""},
        {Damage::Folder, "scenes/spike/spike.xml", "Unable to read the XML input",
         "while reading './scenes/spike/spike.xml': Is a directory"},
        {Damage::Edited, "scenes/testmesh/test.xml", "No camera 'cam01' in the scene file './scenes/testmesh/test.xml'' occured", ""},
        {Damage::Missing, "scenes/greeble2/Tube01.surf", "Unable to open surface",
         "while reading './scenes/greeble2/Tube01.surf': No such file or directory, named in './scenes/greeble2/greeble.xml'"},
        {Damage::Garbage, "scenes/bot/GeoSphere02.surf", "Input file is corrupt",
         "while reading './scenes/bot/GeoSphere02.surf', named in './scenes/bot/bot.xml'"},
        {Damage::Empty, "materials/plaat.xml", "No MATERIAL element in the material file './materials/plaat.xml' (The file is empty)", ""},
        {Damage::Missing, "materials/plaat.xml", "Unable to open material file",
         "while reading './materials/plaat.xml': No such file or directory"},
        {Damage::Garbage, "maps/plaat.jpg", "Unable to read JPEG file",
         "while reading './maps/plaat.jpg', named in './materials/plaat.xml'"},
        {Damage::Missing, "DX9Shaders/overlay.psh", "Fragment shader compile error",
         "while reading './DX9Shaders/overlay.psh': No such file or directory"},
        {Damage::Folder, "DX9Shaders/blur.psh", "Fragment shader compile error", "while reading './DX9Shaders/blur.psh': Is a directory"},
        {Damage::Garbage, "DX9Shaders/blur.vsh", "Failed to compile vertexshader",
         "while reading './DX9Shaders/blur.vsh': ./DX9Shaders/blur.vsh(1): error"},
        {Damage::Missing, "track.ogg", "Unable to create music stream", "while reading 'track.ogg': No such file or directory"},
        {Damage::Garbage, "track.ogg", "Unable to create music stream", "while reading 'track.ogg': Not an Ogg Vorbis file"},
    };
    struct Run {
        std::unique_ptr<RunDirectoryCopy> directory;
        ProductionProcess program;
    };
    std::vector<Run> runs(std::size(cases));
    for (size_t i = 0; i < runs.size(); ++i) {
        runs[i].directory = std::make_unique<RunDirectoryCopy>(V3D_RUN_DIR);
        Apply(cases[i].damage, runs[i].directory->file(cases[i].file));
        ASSERT_TRUE(runs[i].program.start(V3D_PRODUCTION, runs[i].directory->path()));
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(cases[i].file);
        const RunDirectoryCopy& run = *runs[i].directory;
        ExpectFailureReported(run, runs[i].program.wait(300), cases[i].message);
        EXPECT_NE(run.read("log.txt").find(cases[i].named), std::string::npos) << run.read("log.txt");
        EXPECT_NE(run.read("stderr.txt").find(cases[i].named), std::string::npos) << run.read("stderr.txt");
    }
}

// An image that cannot be read is logged with its file and drawn as the error texture; the
// production plays on.
TEST(ProductionTest, ADamagedImageIsNamedAndThePlayGoesOnWithTheErrorTexture)
{
    RunDirectoryCopy run(V3D_RUN_DIR);
    const Picture loading = LoadPicture(run.file("textures/loading.jpg"));
    Apply(Damage::Garbage, run.file("textures/kahki.png"));
    ProductionProcess program;
    ASSERT_TRUE(program.start(V3D_PRODUCTION, run.path()));
    X11Session x;
    ASSERT_TRUE(x.findWindow(TITLE, 120)) << run.read("stderr.txt");
    ASSERT_FALSE(x.waitForPictureOtherThan(loading, 300).empty()) << run.read("log.txt");
    ASSERT_TRUE(program.running()) << run.read("stderr.txt");
    program.signal(SIGTERM);
    EXPECT_EQ(program.wait(120), 0) << run.read("stderr.txt");
    const std::string log = run.read("log.txt");
    EXPECT_NE(log.find("' occured in file 'Image/V3D_PNGHandler.cpp' while reading './textures/kahki.png'kahki.png\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Uploading texture: ErrorTexture"), std::string::npos) << log;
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
        {unheld, "'Unable to create window' in file 'Win32/V3D_RenderWindowWin32.cpp': No display: cannot open DISPLAY=:999"},
        {std::nullopt, "'Unable to create window' in file 'Win32/V3D_RenderWindowWin32.cpp': No display: DISPLAY is not set"},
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
