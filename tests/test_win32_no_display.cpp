// Without a display the Win32 stand-in makes no window and says why; SDL's drivers that show
// nothing serve only when SDL_VIDEODRIVER names them. A program of its own, without an X
// server: SDL's video state belongs to the process, and the last test here starts it.
#include "PlainWindowClass.h"
#include "d3d9.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

HWND CreateTestWindow()
{
    RegisterPlainWindowClass("V3D_NODISPLAY");
    return CreateWindowExA(0, "V3D_NODISPLAY", "test", WS_POPUP, 0, 0, 64, 48, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

std::string LastErrorText()
{
    char text[256] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                        GetLastError(), 0, text, sizeof text, nullptr);
    return std::string(text, length);
}

void SetOrUnset(const char* name, const char* value)
{
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

}

TEST(Win32NoDisplay, NoWindowAndTheReasonWhenNoDisplayOpens)
{
    const struct {
        const char* display;
        const char* driver;
        const char* reason;
    } cases[] = {
        {":999", nullptr, "No display: cannot open DISPLAY=:999"},
        {nullptr, nullptr, "No display: DISPLAY is not set"},
        {"", nullptr, "No display: DISPLAY is not set"},
        {":999", "x11", "No display: cannot open DISPLAY=:999 with SDL_VIDEODRIVER=x11"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("DISPLAY=") + (c.display ? c.display : "(not set)") +
                     " SDL_VIDEODRIVER=" + (c.driver ? c.driver : "(not set)"));
        SetOrUnset("DISPLAY", c.display);
        SetOrUnset("SDL_VIDEODRIVER", c.driver);
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(CreateTestWindow(), nullptr) << "unless a server holds :999";
        EXPECT_EQ(LastErrorText(), c.reason);
        EXPECT_FALSE(SDL_WasInit(SDL_INIT_VIDEO)) << "a driver without a display took over";
    }
}

// The adapter's modes come from the display the windows open; without one the common modes.
TEST(Win32NoDisplay, TheDisplayModesAreAskedForTheSameWay)
{
    setenv("DISPLAY", ":999", 1);
    unsetenv("SDL_VIDEODRIVER");
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    EXPECT_GT(d3d->GetAdapterModeCount(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8), 0u);
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_VIDEO)) << "a driver without a display took over";
    d3d->Release();
}

// Last: it leaves SDL's video started.
TEST(Win32NoDisplay, ADriverWithoutDisplayServesWhenNamed)
{
    unsetenv("DISPLAY");
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    HWND window = CreateTestWindow();
    ASSERT_NE(window, nullptr) << LastErrorText();
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "offscreen");
    DestroyWindow(window);
}
