/*
 * Builds viewports, turns their fractional edges into pixel edges against the render target's
 * current size, and saves or loads the clear settings and edges; the relative flag and pixel edges
 * are neither saved nor loaded, so a loaded viewport keeps its own.
 */
#include "V3D_Viewport.h"

#include "V3D_RenderTarget.h"
#include "V3D_Serialization.h"

namespace Vantor3D {

const Color4 COLOR4_ZERO(0, 0, 0, 0);

// With these arguments top is 1 and bottom is 0, so on a 640 x 480 target updatePixelRect gives
// left 0, top 480, right 640 and bottom 0.
Viewport::Viewport(RenderTarget* renderTarget) : Viewport(renderTarget, 0, 1, 1, 0)
{
}

Viewport::Viewport(RenderTarget* renderTarget, float left, float top, float right, float bottom)
    : m_renderTarget(renderTarget),
      m_clearColorBuffer(true),
      m_clearDepthBuffer(true),
      m_clearStencilBuffer(true),
      m_relative(true),
      m_clearColor(COLOR4_ZERO),
      m_clearDepth(1.0f),
      m_clearStencil(0),
      m_left(left),
      m_top(top),
      m_right(right),
      m_bottom(bottom),
      m_pixelLeft(0),
      m_pixelTop(0),
      m_pixelRight(0),
      m_pixelBottom(0)
{
}

void Viewport::updatePixelRect()
{
    // A viewport that is not relative keeps whatever pixel edges it already has.
    if (!m_relative)
        return;
    V3D_ASSERT(m_renderTarget);
    if (!m_renderTarget)
        return;
    const float width = static_cast<float>(m_renderTarget->getWidth());
    const float height = static_cast<float>(m_renderTarget->getHeight());
    // The casts truncate toward zero: a width of 800 times 0.333 gives 266.4, which is stored as
    // 266.
    m_pixelLeft = static_cast<int32_t>(width * m_left);
    m_pixelTop = static_cast<int32_t>(height * m_top);
    m_pixelRight = static_cast<int32_t>(width * m_right);
    m_pixelBottom = static_cast<int32_t>(height * m_bottom);
}

void Viewport::serialize(Serializer& s)
{
    s.setAttribute("CLEARCOLORBUFFER", m_clearColorBuffer);
    s.setAttribute("CLEARDEPTHBUFFER", m_clearDepthBuffer);
    s.setAttribute("CLEARSTENCILBUFFER", m_clearStencilBuffer);
    s.writeValue("CLEARCOLOR", m_clearColor);
    s.setAttribute("CLEARDEPTH", m_clearDepth);
    s.setAttribute("CLEARSTENCIL", m_clearStencil);
    s.setAttribute("LEFT", m_left);
    s.setAttribute("TOP", m_top);
    s.setAttribute("RIGHT", m_right);
    s.setAttribute("BOTTOM", m_bottom);
}

void Viewport::deserialize(Deserializer& d)
{
    d.getAttribute("CLEARCOLORBUFFER", m_clearColorBuffer, true);
    d.getAttribute("CLEARDEPTHBUFFER", m_clearDepthBuffer, true);
    d.getAttribute("CLEARSTENCILBUFFER", m_clearStencilBuffer, true);
    d.readValue("CLEARCOLOR", m_clearColor);
    d.getAttribute("CLEARDEPTH", m_clearDepth, 1.0f);
    // The stencil is read as unsigned long and then narrowed, so any bits above the low 32 are
    // dropped.
    unsigned long stencil = 0;
    d.getAttribute("CLEARSTENCIL", stencil, 0UL);
    m_clearStencil = static_cast<uint32_t>(stencil);
    d.getAttribute("LEFT", m_left, 0.0f);
    d.getAttribute("TOP", m_top, 0.0f);
    d.getAttribute("RIGHT", m_right, 0.0f);
    d.getAttribute("BOTTOM", m_bottom, 0.0f);
}

}
