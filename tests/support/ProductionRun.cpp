/*
 * Runs the program as a child process on a temporary copy of its run directory and watches it
 * through X11. RunDirectoryCopy makes the copy and removes it; ProductionProcess spawns the
 * program there with an adjusted environment and output redirected to files, then polls for or
 * waits on its exit. X11Session finds the program's window by title, grabs it as Picture values,
 * waits until grabs change or match a reference, and sends key presses. PictureDifference and
 * LoadPicture compare grabs with picture files.
 */
#include "ProductionRun.h"

#include "V3D_Image.h"
#include "V3D_ImageManager.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

double NowSeconds()
{
    using namespace std::chrono;
    // Only differences of these values are used, since the steady clock's epoch is unspecified.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

RunDirectoryCopy::RunDirectoryCopy(const std::string& source)
{
    std::string pattern = (fs::temp_directory_path() / "ridethesignal-XXXXXX").string();
    // mkdtemp fills in the XXXXXX inside pattern's own buffer, so pattern then names the directory
    // it created.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary directory");
    m_path = pattern;
    fs::copy(source, m_path, fs::copy_options::recursive);
}

RunDirectoryCopy::~RunDirectoryCopy()
{
    std::error_code ignored;
    // Setting V3D_KEEP_RUN_COPY to any value keeps the copy for inspection. Removal errors go into
    // an error code, so the destructor does not throw.
    if (!std::getenv("V3D_KEEP_RUN_COPY"))
        fs::remove_all(m_path, ignored);
}

std::string RunDirectoryCopy::read(const std::string& name) const
{
    // A file that cannot be opened yields an empty string.
    std::ifstream in(file(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

ProductionProcess::~ProductionProcess()
{
    // A child still running is killed and reaped, so it neither outlives the test nor remains a
    // zombie.
    if (m_pid > 0 && !m_exited) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, &m_status, 0);
    }
}

namespace {

std::vector<std::string> ChildEnvironment(ProductionProcess::Environment changes)
{
    // emplace does not overwrite, so a caller's own SDL_AUDIODRIVER entry, including one that
    // removes it, takes precedence over dummy.
    changes.emplace("SDL_AUDIODRIVER", "dummy");
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable(*entry);
        // The name is the text before the first '='. Every name in changes is dropped from the
        // inherited environment and added back below only when it has a value. For example,
        // {DISPLAY: ":5", HOME: none} drops both inherited entries and adds "DISPLAY=:5".
        if (!changes.count(variable.substr(0, variable.find('='))))
            environment.push_back(variable);
    }
    for (const auto& change : changes)
        if (change.second)
            environment.push_back(change.first + "=" + *change.second);
    return environment;
}

}

bool ProductionProcess::start(const std::string& program, const std::string& workDir, const Environment& changes)
{
    std::vector<std::string> environment = ChildEnvironment(changes);
    // envp points into the strings of environment, which stay alive until after posix_spawn.
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    const std::string out = workDir + "/stdout.txt";
    const std::string err = workDir + "/stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, these actions run in order: change into workDir, then open /dev/null as stdin
    // and the two files, truncated, as stdout and stderr.
    posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    // posix_spawn does not search PATH, so program must be a usable path. The child gets only its
    // own path as an argument.
    const int spawned = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    m_started = NowSeconds();
    // A pid of -1 makes running, signal and the destructor do nothing.
    if (spawned != 0)
        m_pid = -1;
    return spawned == 0;
}

bool ProductionProcess::running()
{
    if (m_pid <= 0 || m_exited)
        return false;
    // WNOHANG polls without blocking. Once the child is reaped, m_exited stops any further waitpid
    // or kill on that pid.
    if (waitpid(m_pid, &m_status, WNOHANG) == m_pid)
        m_exited = true;
    return !m_exited;
}

int ProductionProcess::wait(double seconds)
{
    const double end = NowSeconds() + seconds;
    // Polls every 20 ms. A timeout of 0 still checks once.
    while (running() && NowSeconds() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!m_exited)
        return -1;
    if (WIFSIGNALED(m_status))
        return 128 + WTERMSIG(m_status);
    return WEXITSTATUS(m_status);
}

void ProductionProcess::signal(int number)
{
    if (m_pid > 0 && !m_exited)
        kill(m_pid, number);
}

double ProductionProcess::secondsSinceStart() const
{
    return NowSeconds() - m_started;
}

double Picture::meanBrightness() const
{
    if (rgb.empty())
        return 0;
    double sum = 0;
    for (uint8_t value : rgb)
        sum += value;
    // The mean over every channel byte, from 0 to 255.
    return sum / double(rgb.size());
}

Picture Picture::scaled(int w, int h) const
{
    Picture result;
    result.width = w;
    result.height = h;
    result.rgb.resize(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Nearest neighbour: the source column is x * width / w rounded down. Scaling 640
            // columns to 320, x = 3 reads column 6.
            const int sx = x * width / w;
            const int sy = y * height / h;
            std::memcpy(&result.rgb[(size_t(y) * w + x) * 3], &rgb[(size_t(sy) * width + sx) * 3], 3);
        }
    return result;
}

double PictureDifference(const Picture& a, const Picture& b)
{
    // An empty picture counts as the largest possible difference.
    if (a.empty() || b.empty())
        return 255;
    // b is brought to a's size, so the loop can walk a's bytes and same's bytes by the same index.
    const Picture same = (b.width == a.width && b.height == a.height) ? b : b.scaled(a.width, a.height);
    double sum = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i)
        sum += std::abs(int(a.rgb[i]) - int(same.rgb[i]));
    return sum / double(a.rgb.size());
}

Picture LoadPicture(const std::string& fileName)
{
    Picture picture;
    Vantor3D::Ptr<Vantor3D::Image> image = Vantor3D::ImageManager::getInstance().loadImageAs(fileName, 4);
    // A missing or unloadable file gives an empty picture.
    if (!image)
        return picture;
    picture.width = image->getWidth();
    picture.height = image->getHeight();
    picture.rgb.assign(image->getData(), image->getData() + size_t(picture.width) * picture.height * 3);
    return picture;
}

namespace {

// A window that goes away between two requests is no failure of the test.
int IgnoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

// Searches the window tree depth first from window and returns the first viewable window whose
// name equals title, or 0. A match that is not viewable is passed over and its children are
// searched.
Window FindByTitle(Display* display, Window window, const std::string& title)
{
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        const bool match = title == name;
        XFree(name);
        XWindowAttributes attributes;
        if (match && XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable)
            return window;
    }
    Window root, parent;
    Window* children = nullptr;
    unsigned int count = 0;
    // If the query fails, for example because the window has just been destroyed, this branch
    // yields 0.
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i)
        found = FindByTitle(display, children[i], title);
    if (children)
        XFree(children);
    return found;
}

// The position of the lowest set bit: mask 0xFF0000 gives 16, and a mask of 0 gives 0.
int ShiftOf(unsigned long mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

}

X11Session::X11Session()
{
    // Installed before the display is opened, so errors such as a window vanishing mid-search do
    // not end the process, as Xlib's default handler would.
    XSetErrorHandler(IgnoreErrors);
    // A null name makes Xlib use the DISPLAY variable.
    m_display = XOpenDisplay(nullptr);
}

X11Session::~X11Session()
{
    if (m_display)
        XCloseDisplay(m_display);
}

bool X11Session::findWindow(const std::string& title, double seconds)
{
    const double end = NowSeconds() + seconds;
    // The loop tries at least once, even with a timeout of 0.
    do {
        m_window = FindByTitle(m_display, DefaultRootWindow(m_display), title);
        if (m_window) {
            XSetInputFocus(m_display, m_window, RevertToParent, CurrentTime);
            // XSync makes the server handle the focus change before the method returns.
            XSync(m_display, False);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (NowSeconds() < end);
    return false;
}

Picture X11Session::grab()
{
    Picture picture;
    XWindowAttributes attributes;
    // A missing, vanished or unmapped window gives an empty picture.
    if (!m_window || !XGetWindowAttributes(m_display, m_window, &attributes) || attributes.map_state != IsViewable)
        return picture;
    XImage* image = XGetImage(m_display, m_window, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                              AllPlanes, ZPixmap);
    if (!image)
        return picture;
    picture.width = image->width;
    picture.height = image->height;
    picture.rgb.resize(size_t(picture.width) * picture.height * 3);
    // Each channel is masked and shifted down to bit 0. With masks 0xFF0000, 0xFF00 and 0xFF, the
    // pixel 0x336699 gives 0x33, 0x66 and 0x99.
    const int rs = ShiftOf(image->red_mask), gs = ShiftOf(image->green_mask), bs = ShiftOf(image->blue_mask);
    uint8_t* out = picture.rgb.data();
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            *out++ = uint8_t((pixel & image->red_mask) >> rs);
            *out++ = uint8_t((pixel & image->green_mask) >> gs);
            *out++ = uint8_t((pixel & image->blue_mask) >> bs);
        }
    XDestroyImage(image);
    return picture;
}

namespace {

Picture WaitFor(X11Session& x, double seconds, const std::function<bool(const Picture&)>& wanted)
{
    const double end = NowSeconds() + seconds;
    while (NowSeconds() < end) {
        Picture picture = x.grab();
        // A mean brightness of 4 or less rejects a black or near-black window, such as one not yet
        // drawn.
        if (!picture.empty() && picture.meanBrightness() > 4 && wanted(picture))
            return picture;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return Picture();
}

}

Picture X11Session::waitForPictureOtherThan(const Picture& other, double seconds)
{
    // A mean channel difference above 25 counts as a different picture.
    return WaitFor(*this, seconds, [&other](const Picture& p) { return PictureDifference(p, other) > 25; });
}

Picture X11Session::waitForPictureLike(const Picture& other, double seconds)
{
    // A mean channel difference below 12 counts as a like picture.
    return WaitFor(*this, seconds, [&other](const Picture& p) { return PictureDifference(p, other) < 12; });
}

Picture X11Session::waitForPicture(double seconds)
{
    return WaitFor(*this, seconds, [](const Picture&) { return true; });
}

unsigned long X11Session::nextKeyTime()
{
    // Stamps follow the clock in milliseconds, cut to 32 bits like server times, but always at
    // least 10 after the previous stamp. With a last stamp of 5000 and a clock of 5003, the result
    // is 5010.
    m_lastKeyTime = std::max(m_lastKeyTime + 10, static_cast<unsigned long>(NowSeconds() * 1000) & 0xFFFFFFFFul);
    return m_lastKeyTime;
}

void X11Session::pressKey(unsigned long keysym)
{
    if (!m_window)
        return;
    XSetInputFocus(m_display, m_window, RevertToParent, CurrentTime);
    sendKey(keysym);
}

void X11Session::pressKeyUnfocused(unsigned long keysym)
{
    if (!m_window)
        return;
    // Focus is taken from every window before sending, so the events arrive with no focused
    // window.
    XSetInputFocus(m_display, None, RevertToNone, CurrentTime);
    sendKey(keysym);
}

// Each event has a time of its own: SDL takes a release followed by a press of the same key
// at the same time for auto-repeat, as when both wait unread while the program loads.
void X11Session::sendKey(unsigned long keysym)
{
    XKeyEvent key = {};
    key.display = m_display;
    key.window = m_window;
    key.root = DefaultRootWindow(m_display);
    key.subwindow = None;
    key.same_screen = True;
    key.keycode = XKeysymToKeycode(m_display, keysym);
    key.type = KeyPress;
    key.time = nextKeyTime();
    XSendEvent(m_display, m_window, True, KeyPressMask, reinterpret_cast<XEvent*>(&key));
    key.type = KeyRelease;
    key.time = nextKeyTime();
    XSendEvent(m_display, m_window, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&key));
    // XSync sends both events and waits until the server has processed them, so a following grab
    // or key press comes after them.
    XSync(m_display, False);
}
