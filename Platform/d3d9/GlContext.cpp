/*
 * Implements the two kinds of GlContext. An offscreen context is a GL 4.5 core context on a
 * process-wide EGL surfaceless display, with no config and no surface. A window context wraps the
 * SDL window's existing GL context and never destroys it. g_current records which wrapper was last
 * made current, so makeCurrent skips redundant switches, and each destructor clears it when it
 * names that wrapper. Both factories make the new context current before returning it.
 */
#include "GlContext.h"
#include "GlFunctions.h"
#include "SdlWindow.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace {

// The context current on the program's thread, so that switching is a comparison.
GlContext* g_current = nullptr;

EGLDisplay SurfacelessDisplay()
{
    // The function-local static is initialised once, so a failed lookup or initialisation is also
    // kept: later calls return EGL_NO_DISPLAY without trying again.
    static EGLDisplay display = [] {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay)
            return EGL_NO_DISPLAY;
        // The surfaceless platform lets a context render into framebuffer objects without any
        // window or pbuffer.
        EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (d == EGL_NO_DISPLAY || !eglInitialize(d, &major, &minor))
            return EGL_NO_DISPLAY;
        return d;
    }();
    return display;
}

class OffscreenContext : public GlContext {
public:
    OffscreenContext(EGLDisplay display, EGLContext context) : m_display(display), m_context(context) {}
    ~OffscreenContext() override
    {
        // The context is unbound first so that g_current never points at a destroyed wrapper.
        if (g_current == this) {
            eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            g_current = nullptr;
        }
        eglDestroyContext(m_display, m_context);
    }
    void makeCurrent() override
    {
        // g_current moves only when the switch succeeds, so a failed switch is retried on the next
        // call.
        if (g_current != this && eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context))
            g_current = this;
    }
    // With no surface there is nothing to present; the flush still submits the queued GL work.
    void swap() override { glFlush(); }
    void drawableSize(int& width, int& height) override { width = height = 0; }

private:
    EGLDisplay m_display;
    EGLContext m_context;
};

class WindowContext : public GlContext {
public:
    WindowContext(SDL_Window* window, SDL_GLContext context) : m_window(window), m_context(context) {}
    ~WindowContext() override
    {
        if (g_current == this)
            g_current = nullptr;
    }
    void makeCurrent() override
    {
        if (g_current != this && SDL_GL_MakeCurrent(m_window, m_context) == 0)
            g_current = this;
    }
    void swap() override { SDL_GL_SwapWindow(m_window); }
    void drawableSize(int& width, int& height) override { SDL_GL_GetDrawableSize(m_window, &width, &height); }

private:
    // Both belong to the window, which lives until the process ends.
    SDL_Window* m_window;
    SDL_GLContext m_context;
};

}

std::unique_ptr<GlContext> GlContext::CreateOffscreen()
{
    EGLDisplay display = SurfacelessDisplay();
    if (display == EGL_NO_DISPLAY || !eglBindAPI(EGL_OPENGL_API))
        return nullptr;
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 5,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    // EGL_NO_CONFIG_KHR is accepted because the context is never bound to a surface, which is how
    // the device stays headless.
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT)
        return nullptr;
    auto result = std::make_unique<OffscreenContext>(display, context);
    result->makeCurrent();
    return result;
}

std::unique_ptr<GlContext> GlContext::CreateForWindow(HWND window)
{
    SDL_Window* sdlWindow = GetSdlWindow(window);
    SDL_GLContext context = GetSdlGlContext(window);
    if (!sdlWindow || !context)
        return nullptr;
    auto result = std::make_unique<WindowContext>(sdlWindow, context);
    result->makeCurrent();
    // makeCurrent reports nothing, so success is read from g_current. On failure the wrapper is
    // dropped, and its destructor leaves the SDL context alone.
    if (g_current != result.get())
        return nullptr;
    // Present does not wait for the display: the production's clock is the music.
    SDL_GL_SetSwapInterval(0);
    return result;
}
