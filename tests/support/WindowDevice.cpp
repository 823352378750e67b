#include "WindowDevice.h"

#include "PlainWindowClass.h"

#include <SDL.h>
#include <gtest/gtest.h>
// After gtest, which has names that X defines as macros.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

HWND CreateClientWindow(UINT width, UINT height)
{
    RegisterPlainWindowClass("V3D_WINDOW_DEVICE");
    const DWORD style = WS_POPUP;
    RECT rect{0, 0, LONG(width), LONG(height)};
    // Grows the rectangle from the wanted client area to the outer size for this style.
    AdjustWindowRectEx(&rect, style, FALSE, 0);
    HWND window = CreateWindowExA(0, "V3D_WINDOW_DEVICE", "device", style, 0, 0, rect.right - rect.left,
                                  rect.bottom - rect.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    // EXPECT records the failure but carries on, so the device is still built with whatever window
    // came back.
    EXPECT_NE(window, nullptr) << "no window: is there an X server?";
    if (window) {
        ShowWindow(window, SW_SHOW);
        UpdateWindow(window);
    }
    return window;
}

}

std::vector<uint32_t> ReadWindowPixels(UINT width, UINT height)
{
    // The vector is sized first, so every failure below still returns width x height zeros.
    std::vector<uint32_t> pixels(size_t(width) * height);
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // Reading needs an X11 window, so any other windowing subsystem counts as a failure.
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        ADD_FAILURE() << "no X window is current";
        return pixels;
    }
    // A connection of our own: the X server has drawn the frame by the time Present returns.
    Display* display = XOpenDisplay(nullptr);
    XImage* image = display ? XGetImage(display, info.info.x11.window, 0, 0, width, height, AllPlanes, ZPixmap)
                            : nullptr;
    EXPECT_NE(image, nullptr);
    if (image) {
        for (UINT y = 0; y < height; ++y)
            for (UINT x = 0; x < width; ++x)
                pixels[size_t(y) * width + x] = uint32_t(XGetPixel(image, int(x), int(y))) & 0xFFFFFFu;
        XDestroyImage(image);
    }
    if (display)
        XCloseDisplay(display);
    return pixels;
}

WindowDevice::WindowDevice(UINT width, UINT height, UINT windowWidth, UINT windowHeight)
    : m_windowWidth(windowWidth ? windowWidth : width), m_windowHeight(windowHeight ? windowHeight : height),
      m_window(CreateClientWindow(m_windowWidth, m_windowHeight)), m_device(width, height, D3DFMT_A8R8G8B8, m_window)
{
}

WindowDevice::~WindowDevice()
{
    if (m_window)
        DestroyWindow(m_window);
}

std::vector<uint32_t> WindowDevice::readWindow()
{
    return ReadWindowPixels(m_windowWidth, m_windowHeight);
}
