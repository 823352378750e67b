/*
 * Keeps a render target's viewports and per-frame statistics. The constructor always adds one
 * viewport bound to this target, so index 0 exists from the start. update derives frame rates from
 * the frame time and then refreshes the active viewport's pixel rectangle.
 */
#include "V3D_RenderTarget.h"

#include "V3D_Serialization.h"

namespace Vantor3D {

RenderTarget::RenderTarget()
    : m_frameCount(0),
      m_frameRate(0),
      m_smoothedFrameRate(0),
      m_previousFrameRate(0),
      m_activeViewport(0),
      m_hasDepthBuffer(false)
{
    m_viewports.push_back(Viewport(this));
}

void RenderTarget::drawText(int, int, const std::string&)
{
}

void RenderTarget::addViewport(const Viewport& viewport)
{
    // Stored exactly as given; unlike setViewport, this does not rebind the viewport to this
    // target.
    m_viewports.push_back(viewport);
}

void RenderTarget::setViewport(int index, const Viewport& viewport)
{
    V3D_ASSERT(index >= 0 && index < getNumViewports());
    m_viewports[index] = viewport;
    // The copied viewport may name another target, so it is pointed back at this one.
    m_viewports[index].setRenderTarget(this);
}

Viewport RenderTarget::getViewport(int index) const
{
    V3D_ASSERT(index >= 0 && index < getNumViewports());
    return m_viewports[index];
}

Viewport RenderTarget::getActiveViewport() const
{
    return getViewport(m_activeViewport);
}

Viewport* RenderTarget::getActiveViewportPtr()
{
    V3D_ASSERT(m_activeViewport >= 0 && m_activeViewport < getNumViewports());
    return &m_viewports[m_activeViewport];
}

void RenderTarget::update(float seconds)
{
    // A zero or negative frame time leaves every statistic unchanged, but the viewport is still
    // refreshed.
    if (seconds > 0) {
        ++m_frameCount;
        m_previousFrameRate = m_frameRate;
        m_frameRate = 1.0f / seconds;
        // Each frame moves the average a tenth of the way: starting at 0, a 60 fps frame gives 6,
        // and a second one gives 11.4.
        m_smoothedFrameRate = m_smoothedFrameRate * 0.9f + m_frameRate * 0.1f;
    }
    getActiveViewportPtr()->updatePixelRect();
}

void RenderTarget::serialize(Serializer& s)
{
    s.setAttribute("ACTIVEVIEWPORT", m_activeViewport);
    s.setAttribute("HASDEPTHBUFFER", m_hasDepthBuffer);
}

void RenderTarget::deserialize(Deserializer& d)
{
    // Only HASDEPTHBUFFER is read back; ACTIVEVIEWPORT is written but not restored.
    d.getAttribute("HASDEPTHBUFFER", m_hasDepthBuffer);
}

}
