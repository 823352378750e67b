// The frame: scenes, clears, presentation, viewport and scissor rectangle.
#include "Device.h"
#include "GlTranslation.h"

#include <algorithm>

HRESULT Device::BeginScene()
{
    // Scenes only toggle this flag. A nested BeginScene, an unmatched EndScene and a Present
    // inside a scene fail.
    if (m_inScene)
        return D3DERR_INVALIDCALL;
    m_inScene = true;
    return D3D_OK;
}

HRESULT Device::EndScene()
{
    if (!m_inScene)
        return D3DERR_INVALIDCALL;
    m_inScene = false;
    return D3D_OK;
}

HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil)
{
    // rects may be null only when count is 0. At least one of the three clear flags must be set.
    if ((count > 0 && !rects) || !(flags & (D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)))
        return D3DERR_INVALIDCALL;
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !m_depthStencil)
        return D3DERR_INVALIDCALL;
    makeCurrent();
    WorkTimes::Scope timed(m_workTimes, D3D9_WORK_CLEARS);
    if (flags & D3DCLEAR_TARGET) {
        float rgba[4];
        ColorOf(color, rgba);
        glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
    }
    // z is clamped into 0..1, and stencil keeps its low 8 bits, so 0x1FF becomes 0xFF.
    glClearDepth(std::clamp(z, 0.0f, 1.0f));
    glClearStencil(GLint(stencil & 0xFF));

    // For example, a viewport of 0,0 to 800,600 with scissor test on and a scissor of 100,50 to
    // 300,200 gives the area 100,50 to 300,200.
    const RECT area = clearBounds();
    if (flags & D3DCLEAR_TARGET) {
        // A clear of the whole back buffer leaves nothing of its old picture to move.
        if (m_renderTarget.get() == m_backBuffer && coversBackBuffer(area, count, rects))
            m_windowHoldsBackBuffer = windowMatchesBackBuffer();
        // When the window holds the picture (possibly just set above), the colour is cleared there
        // and the target flag is dropped. Depth and stencil then go to the device framebuffer.
        // drawsInWindow(false) may also move the picture back first if the window no longer
        // matches.
        if (drawsInWindow(false)) {
            clearArea(D3DCLEAR_TARGET, count, rects, area, true);
            flags &= ~DWORD(D3DCLEAR_TARGET);
        }
    }
    if (flags) {
        if (!applyFramebuffer(false))
            return D3DERR_INVALIDCALL;
        clearArea(flags, count, rects, area, false);
    }
    return D3D_OK;
}

// The cleared area is the viewport, cut by the scissor rectangle when that test is on.
RECT Device::clearBounds() const
{
    RECT area{LONG(m_viewport.X), LONG(m_viewport.Y), LONG(m_viewport.X + m_viewport.Width),
              LONG(m_viewport.Y + m_viewport.Height)};
    if (m_renderStates[D3DRS_SCISSORTESTENABLE]) {
        area.left = std::max(area.left, m_scissor.left);
        area.top = std::max(area.top, m_scissor.top);
        area.right = std::min(area.right, m_scissor.right);
        area.bottom = std::min(area.bottom, m_scissor.bottom);
    }
    return area;
}

bool Device::coversBackBuffer(const RECT& area, DWORD count, const D3DRECT* rects) const
{
    // The area must cover the whole back buffer. When rects are given, at least one of them must
    // cover it as well.
    const LONG width = LONG(m_backBuffer->width()), height = LONG(m_backBuffer->height());
    auto covers = [&](LONG l, LONG t, LONG r, LONG b) { return l <= 0 && t <= 0 && r >= width && b >= height; };
    if (!covers(area.left, area.top, area.right, area.bottom))
        return false;
    if (count == 0)
        return true;
    for (DWORD i = 0; i < count; ++i)
        if (covers(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2))
            return true;
    return false;
}

// Clears each given rectangle (or the whole area) within the area, in the framebuffer bound.
void Device::clearArea(DWORD flags, DWORD count, const D3DRECT* rects, const RECT& area, bool inWindow)
{
    if (inWindow)
        applyFramebuffer(true);
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
        // GL's clear obeys the write masks, so they are opened for each buffer being cleared.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_STENCIL) {
        glStencilMask(0xFF);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    // The scissor test is left enabled after the clear.
    glEnable(GL_SCISSOR_TEST);
    auto clearRect = [&](LONG l, LONG t, LONG r, LONG b) {
        l = std::max(l, area.left);
        t = std::max(t, area.top);
        r = std::min(r, area.right);
        b = std::min(b, area.bottom);
        // Rectangles that end up empty after clipping to the area are skipped.
        if (r <= l || b <= t)
            return;
        // Window rows count from the bottom. For example, with a height of 480, a rectangle with
        // top 10 and bottom 50 starts at y = 480 - 50 = 430.
        glScissor(l, inWindow ? windowRow(b) : t, r - l, b - t);
        glClear(mask);
    };
    if (count == 0)
        clearRect(area.left, area.top, area.right, area.bottom);
    for (DWORD i = 0; i < count; ++i)
        clearRect(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
}

HRESULT Device::Present(const RECT*, const RECT*, HWND, const RGNDATA*)
{
    if (m_inScene)
        return D3DERR_INVALIDCALL;
    makeCurrent();
    {
        WorkTimes::Scope timed(m_workTimes, D3D9_WORK_PRESENT);
        // If the window holds the picture but no longer matches (resized, or the saving turned
        // off), the picture is pulled back first and then copied as usual.
        if (m_windowHoldsBackBuffer && !windowMatchesBackBuffer())
            moveBackBufferOutOfWindow();
        // When the window still holds the picture, nothing is copied, and the swap shows what was
        // drawn there.
        if (!m_windowHoldsBackBuffer)
            copyBackBufferToWindow();
    }
    m_context->swap();
    return D3D_OK;
}

void Device::copyBackBufferToWindow()
{
    int width = 0, height = 0;
    m_context->drawableSize(width, height);
    // A drawable with zero size skips the copy.
    if (width <= 0 || height <= 0)
        return;
    // The window's framebuffer has its origin at the bottom: flip while copying.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const GLint w = GLint(m_backBuffer->width()), h = GLint(m_backBuffer->height());
    // The destination rows run from height to 0, which flips the image. Nearest filtering is used
    // when the sizes match, and linear filtering when the image is scaled.
    glBlitNamedFramebuffer(m_presentFramebuffer, 0, 0, 0, w, h, 0, height, width, 0, GL_COLOR_BUFFER_BIT,
                           (w == width && h == height) ? GL_NEAREST : GL_LINEAR);
}

bool Device::windowMatchesBackBuffer() const
{
    // All three must hold: the window's channels match, the present-copy saving is on, and the
    // drawable size equals the back buffer's.
    if (!m_windowLikeBackBuffer || !(m_savings & D3D9_SAVING_PRESENT_COPY))
        return false;
    int width = 0, height = 0;
    m_context->drawableSize(width, height);
    return UINT(width) == m_backBuffer->width() && UINT(height) == m_backBuffer->height();
}

// Whether what is drawn into the render target now goes into the window. A draw the window
// cannot take (it has no depth or stencil) first brings the picture back into the back buffer.
bool Device::drawsInWindow(bool needsDepthStencil)
{
    // Only the back buffer can live in the window, and only while the window holds its picture.
    if (m_renderTarget.get() != m_backBuffer || !m_windowHoldsBackBuffer)
        return false;
    if (!needsDepthStencil && windowMatchesBackBuffer())
        return true;
    moveBackBufferOutOfWindow();
    return false;
}

void Device::moveBackBufferOutOfWindow()
{
    if (!m_windowHoldsBackBuffer)
        return;
    glDisable(GL_SCISSOR_TEST);
    glNamedFramebufferReadBuffer(0, GL_BACK);
    const GLint w = GLint(m_backBuffer->width()), h = GLint(m_backBuffer->height());
    // Reads the window's back buffer and flips the rows again into the present framebuffer. The
    // holding flag is cleared, so this runs once per hand-over.
    glBlitNamedFramebuffer(0, m_presentFramebuffer, 0, 0, w, h, 0, h, w, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    m_windowHoldsBackBuffer = false;
}

void Device::setFullViewport(const Surface& target)
{
    // The viewport covers the whole target with depth 0 to 1.
    m_viewport = D3DVIEWPORT9{0, 0, target.width(), target.height(), 0.0f, 1.0f};
}

HRESULT Device::SetViewport(const D3DVIEWPORT9* viewport)
{
    // Only a zero width or height is rejected. The other fields are not checked against the render
    // target.
    if (!viewport || viewport->Width == 0 || viewport->Height == 0)
        return D3DERR_INVALIDCALL;
    m_viewport = *viewport;
    return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT9* viewport)
{
    if (!viewport)
        return D3DERR_INVALIDCALL;
    *viewport = m_viewport;
    return D3D_OK;
}

HRESULT Device::SetScissorRect(const RECT* rect)
{
    // Empty rectangles, where right equals left or bottom equals top, are accepted. Only inverted
    // ones fail.
    if (!rect || rect->right < rect->left || rect->bottom < rect->top)
        return D3DERR_INVALIDCALL;
    m_scissor = *rect;
    return D3D_OK;
}

void Device::halfPixelOffset(float& x, float& y) const
{
    // For example, with a width of 800 and a shift of 0.5, x = 1 / 800 = 0.00125 in clip units.
    // The max with 1 keeps a zero size from dividing by zero.
    x = 2.0f * m_centreShift / float(std::max<DWORD>(1, m_viewport.Width));
    y = -2.0f * m_centreShift / float(std::max<DWORD>(1, m_viewport.Height));
}
