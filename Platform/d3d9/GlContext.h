#pragma once
// The GL 4.5 core context a device draws with: an EGL surfaceless one for offscreen devices,
// or the context of a stand-in window.
#include "windows.h"

#include <memory>

class GlContext {
public:
    virtual ~GlContext() = default;
    virtual void makeCurrent() = 0;
    // Shows the default framebuffer; offscreen contexts only flush.
    virtual void swap() = 0;
    // The default framebuffer's size, 0 x 0 offscreen.
    virtual void drawableSize(int& width, int& height) = 0;

    // Null when the context cannot be made.
    static std::unique_ptr<GlContext> CreateOffscreen();
    static std::unique_ptr<GlContext> CreateForWindow(HWND window);
};
