#pragma once
// A Direct3D 9 device presenting into a window of its own (the Win32 stand-in's, on the X
// server of DISPLAY), and what a window shows.
#include "OffscreenDevice.h"
#include "windows.h"

#include <cstdint>
#include <vector>

// What the window of the current GL context shows on its X server, rows from the top, as
// 0x00RRGGBB.
std::vector<uint32_t> ReadWindowPixels(UINT width, UINT height);

class WindowDevice {
public:
    // A back buffer of width x height in a window of that size, or of the size given.
    WindowDevice(UINT width, UINT height, UINT windowWidth = 0, UINT windowHeight = 0);
    ~WindowDevice();
    WindowDevice(const WindowDevice&) = delete;
    WindowDevice& operator=(const WindowDevice&) = delete;

    OffscreenDevice& device() { return m_device; }
    IDirect3DDevice9* operator->() const { return m_device.get(); }
    std::vector<uint32_t> readWindow();

private:
    UINT m_windowWidth;
    UINT m_windowHeight;
    HWND m_window;
    OffscreenDevice m_device;
};
