// The frame: scenes, clears, presentation, viewport and scissor rectangle.
#include "Device.h"
#include "GlTranslation.h"

#include <algorithm>

HRESULT Device::BeginScene()
{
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
    if ((count > 0 && !rects) || !(flags & (D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)))
        return D3DERR_INVALIDCALL;
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !m_depthStencil)
        return D3DERR_INVALIDCALL;
    makeCurrent();
    if (!applyFramebuffer())
        return D3DERR_INVALIDCALL;

    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
        float rgba[4];
        ColorOf(color, rgba);
        glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        glClearDepth(std::clamp(z, 0.0f, 1.0f));
        glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_STENCIL) {
        glClearStencil(GLint(stencil & 0xFF));
        glStencilMask(0xFF);
        mask |= GL_STENCIL_BUFFER_BIT;
    }

    // The cleared area is the viewport, cut by the scissor rectangle when that test is on
    // and by each given rectangle.
    LONG left = LONG(m_viewport.X), top = LONG(m_viewport.Y);
    LONG right = left + LONG(m_viewport.Width), bottom = top + LONG(m_viewport.Height);
    if (m_renderStates[D3DRS_SCISSORTESTENABLE]) {
        left = std::max(left, m_scissor.left);
        top = std::max(top, m_scissor.top);
        right = std::min(right, m_scissor.right);
        bottom = std::min(bottom, m_scissor.bottom);
    }
    glEnable(GL_SCISSOR_TEST);
    auto clearArea = [&](LONG l, LONG t, LONG r, LONG b) {
        l = std::max(l, left);
        t = std::max(t, top);
        r = std::min(r, right);
        b = std::min(b, bottom);
        if (r <= l || b <= t)
            return;
        glScissor(l, t, r - l, b - t);
        glClear(mask);
    };
    if (count == 0)
        clearArea(left, top, right, bottom);
    for (DWORD i = 0; i < count; ++i)
        clearArea(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
    return D3D_OK;
}

HRESULT Device::Present(const RECT*, const RECT*, HWND, const RGNDATA*)
{
    if (m_inScene)
        return D3DERR_INVALIDCALL;
    makeCurrent();
    int width = 0, height = 0;
    m_context->drawableSize(width, height);
    if (width > 0 && height > 0) {
        // The window's framebuffer has its origin at the bottom: flip while copying.
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        const GLint w = GLint(m_backBuffer->width()), h = GLint(m_backBuffer->height());
        glBlitNamedFramebuffer(m_presentFramebuffer, 0, 0, 0, w, h, 0, height, width, 0, GL_COLOR_BUFFER_BIT,
                               (w == width && h == height) ? GL_NEAREST : GL_LINEAR);
    }
    m_context->swap();
    return D3D_OK;
}

void Device::setFullViewport(const Surface& target)
{
    m_viewport = D3DVIEWPORT9{0, 0, target.width(), target.height(), 0.0f, 1.0f};
}

HRESULT Device::SetViewport(const D3DVIEWPORT9* viewport)
{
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
    if (!rect || rect->right < rect->left || rect->bottom < rect->top)
        return D3DERR_INVALIDCALL;
    m_scissor = *rect;
    return D3D_OK;
}

void Device::halfPixelOffset(float& x, float& y) const
{
    x = 2.0f * m_centreShift / float(std::max<DWORD>(1, m_viewport.Width));
    y = -2.0f * m_centreShift / float(std::max<DWORD>(1, m_viewport.Height));
}
