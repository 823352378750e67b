/*
 * Starts an Xvfb server on a display number it chooses itself and points DISPLAY at it. The number
 * comes back through a pipe whose write end Xvfb receives through -displayfd. Stopping sends
 * SIGTERM and waits for the server, and the destructor stops the server as well.
 */
#include "XvfbDisplay.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

XvfbDisplay::~XvfbDisplay()
{
    stop();
}

bool XvfbDisplay::start(const std::string& screen)
{
    int fds[2];
    if (pipe(fds) != 0) {
        m_error = std::strerror(errno);
        return false;
    }
    // Xvfb picks a free display number and writes it to the descriptor we give it.
    const std::string fd = std::to_string(fds[1]);
    // -noreset keeps the server running when its last client disconnects, and -nolisten tcp leaves
    // it only local connections.
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                          "-noreset", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child does not need the read end, so it is closed there; Xvfb's own output goes to
    // /dev/null.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", 0, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", 0, 0);
    const int spawned =
        posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Closing the parent's write end lets read return 0 if Xvfb exits without writing a number.
    close(fds[1]);
    if (spawned != 0) {
        m_pid = -1;
        close(fds[0]);
        m_error = std::string("cannot run Xvfb: ") + std::strerror(spawned);
        return false;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // The loop reads until a newline, end of file, an error, or a poll that waits 10 s with no
    // data.
    while (number.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
        char buffer[16];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        number.append(buffer, size_t(n));
    }
    close(fds[0]);
    const size_t end = number.find('\n');
    // A newline at position 0 means the server reported an empty number.
    if (end == std::string::npos || end == 0) {
        m_error = "Xvfb did not report a display";
        stop();
        return false;
    }
    // "99\n" becomes ":99"; DISPLAY is overwritten so later X clients in this process connect to
    // this server.
    m_display = ":" + number.substr(0, end);
    setenv("DISPLAY", m_display.c_str(), 1);
    return true;
}

void XvfbDisplay::stop()
{
    // A non-positive pid means no server is running, so stop may be called again, as the
    // destructor does after a failed start.
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    int status = 0;
    // Waiting reaps the child, so it does not remain as a zombie.
    waitpid(m_pid, &status, 0);
    m_pid = -1;
}
