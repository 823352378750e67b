#pragma once
// Plays the production in a child process on a private copy of the run directory, and looks
// at and types into its window through the X server (DISPLAY, usually an XvfbDisplay).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// A copy of the run directory in a fresh temporary directory, removed again at the end.
class RunDirectoryCopy {
public:
    explicit RunDirectoryCopy(const std::string& source);
    ~RunDirectoryCopy();
    RunDirectoryCopy(const RunDirectoryCopy&) = delete;
    RunDirectoryCopy& operator=(const RunDirectoryCopy&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }
    std::string read(const std::string& name) const;

private:
    std::string m_path;
};

// The program run in a working directory with SDL's dummy audio driver; stdout and stderr go
// to "stdout.txt" and "stderr.txt" there.
class ProductionProcess {
public:
    // Variables the program gets in place of the test's own; no value leaves one out.
    using Environment = std::map<std::string, std::optional<std::string>>;

    ProductionProcess() = default;
    ~ProductionProcess();
    ProductionProcess(const ProductionProcess&) = delete;
    ProductionProcess& operator=(const ProductionProcess&) = delete;

    bool start(const std::string& program, const std::string& workDir, const Environment& changes = {});
    bool running();
    // Exit code, 128 + signal when killed by one, or -1 when it still runs after the timeout.
    int wait(double seconds);
    void signal(int number);
    double secondsSinceStart() const;

private:
    pid_t m_pid = -1;
    int m_status = 0;
    bool m_exited = false;
    double m_started = 0;
};

// An RGB readback of a window or a picture file, rows top to bottom.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    bool empty() const { return rgb.empty(); }
    double meanBrightness() const;
    // Nearest-neighbour copy at another size.
    Picture scaled(int w, int h) const;
};

// Mean absolute difference per channel, 0 to 255; the second is scaled to the first's size.
double PictureDifference(const Picture& a, const Picture& b);
// Through the image manager, which logs: an engine must exist.
Picture LoadPicture(const std::string& fileName);
double NowSeconds();

class X11Session {
public:
    X11Session();
    ~X11Session();
    X11Session(const X11Session&) = delete;
    X11Session& operator=(const X11Session&) = delete;

    bool connected() const { return m_display != nullptr; }
    // Waits for a mapped top-level window with this title; false after the timeout.
    bool findWindow(const std::string& title, double seconds);
    Picture grab();
    // Waits for a picture that is neither black nor close to this one; empty after the timeout.
    Picture waitForPictureOtherThan(const Picture& other, double seconds);
    // Waits for a picture close to this one; empty after the timeout.
    Picture waitForPictureLike(const Picture& other, double seconds);
    // Waits for a picture that is not black; empty after the timeout.
    Picture waitForPicture(double seconds);
    // Gives the window the keyboard focus and sends a press and a release of the key.
    void pressKey(unsigned long keysym);
    // Sends them to the window while no window has the keyboard focus, as on a server without
    // a window manager.
    void pressKeyUnfocused(unsigned long keysym);

private:
    void sendKey(unsigned long keysym);
    // Milliseconds, later for every key event, as a server stamps them.
    unsigned long nextKeyTime();

    struct _XDisplay* m_display = nullptr;
    unsigned long m_window = 0;
    unsigned long m_lastKeyTime = 0;
};
