#pragma once
// A private X server for tests that need a real window: starts Xvfb on a free display,
// points DISPLAY at it and stops it again. Test runs need no display of their own.
#include <string>
#include <sys/types.h>

class XvfbDisplay {
public:
    XvfbDisplay() = default;
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    // False (with the reason in error()) when Xvfb cannot be started.
    bool start(const std::string& screen = "1024x768x24");
    void stop();
    const std::string& display() const { return m_display; }
    const std::string& error() const { return m_error; }

private:
    pid_t m_pid = -1;
    std::string m_display;
    std::string m_error;
};
