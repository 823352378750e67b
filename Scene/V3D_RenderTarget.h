/*
 * Base of every render target. It holds a viewport list with one active index, frame statistics
 * and a depth-buffer flag. Size, serialization and text drawing are virtual and return 0 or do
 * little here, so subclasses supply them. Copying is deleted, and viewports store a pointer to the
 * target they belong to.
 */
#pragma once
// Anything the renderer draws into: a list of viewports, one active, and frame statistics.
#include "V3D_SharedObject.h"
#include "V3D_Viewport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantor3D {

class Serializer;
class Deserializer;

class RenderTarget : public SharedObject {
public:
    RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;
    ~RenderTarget() override = default;

    virtual int getWidth() const { return 0; }
    virtual int getHeight() const { return 0; }
    virtual void serialize(Serializer& serializer);
    virtual void deserialize(Deserializer& deserializer);
    virtual void drawText(int x, int y, const std::string& text);

    void addViewport(const Viewport& viewport);
    void setViewport(int index, const Viewport& viewport);
    Viewport getViewport(int index) const;
    int getNumViewports() const { return static_cast<int>(m_viewports.size()); }
    // No range check here. getActiveViewport and getActiveViewportPtr assert the index when it is
    // used.
    void setActiveViewport(int index) { m_activeViewport = index; }
    Viewport getActiveViewport() const;
    Viewport* getActiveViewportPtr();

    bool hasDepthBuffer() const { return m_hasDepthBuffer; }
    int32_t getFrameCount() const { return m_frameCount; }
    float getFrameRate() const { return m_frameRate; }
    float getSmoothedFrameRate() const { return m_smoothedFrameRate; }
    float getPreviousFrameRate() const { return m_previousFrameRate; }

    // Takes the elapsed seconds of the last frame. Call it once per frame so the counts and rates
    // stay meaningful.
    void update(float seconds);

private:
    int32_t m_frameCount;
    float m_frameRate;
    float m_smoothedFrameRate;
    float m_previousFrameRate;
    std::vector<Viewport> m_viewports;
    int32_t m_activeViewport;
    bool m_hasDepthBuffer;
};

}
