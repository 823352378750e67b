/*
 * Starts SDL's video subsystem at most once. A driver named in SDL_VIDEODRIVER is used as given;
 * otherwise only drivers that show something are put into the hint, which is reset once the
 * attempt is over. NoDisplayReason turns the environment into the text that a failed window
 * creation reports.
 */
#include "SdlVideo.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace {

bool ShowsNothing(const char* driver)
{
    // evdev is the dummy driver with keys read from the input devices.
    for (const char* name : {"offscreen", "dummy", "evdev"})
        if (std::strcmp(driver, name) == 0)
            return true;
    return false;
}

std::string DisplayDrivers()
{
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* driver = SDL_GetVideoDriver(i);
        if (!driver || ShowsNothing(driver))
            continue;
        // Joins the remaining drivers with commas in SDL's order; e.g. x11, offscreen and wayland
        // give x11,wayland.
        drivers += (drivers.empty() ? "" : ",") + std::string(driver);
    }
    return drivers;
}

bool DriverNamed()
{
    const char* named = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return named && *named;
}

}

bool StartSdlVideo()
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    // A named driver, even one that shows nothing, is started as asked without the filtered list.
    if (DriverNamed())
        return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    const std::string drivers = DisplayDrivers();
    if (drivers.empty()) {
        SDL_SetError("No video driver with a display");
        return false;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    // Reset after the attempt, so DriverNamed stays false for NoDisplayReason and for any later
    // start when no driver was named.
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    return started;
}

std::string NoDisplayReason()
{
    const char* display = std::getenv("DISPLAY");
    std::string reason = display && *display ? std::string("No display: cannot open DISPLAY=") + display
                                             : std::string("No display: DISPLAY is not set");
    if (DriverNamed())
        reason += std::string(" with SDL_VIDEODRIVER=") + SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return reason;
}
