/*
 * Stores the edges as fractions and keeps a separate pixel rectangle that only updatePixelRect
 * fills, so after a change to the target, its size, the edges or the relative flag, the pixel
 * getters return stale values until that call; before the first call they are all zero.
 */
#pragma once
// A region of a render target in fractions of its size, with what clearing it clears.
#include "V3D_Math.h"
#include "V3D_SharedObject.h"

#include <cstdint>

namespace Vantor3D {

class RenderTarget;
class Serializer;
class Deserializer;

extern const Color4 COLOR4_ZERO;

class Viewport : public SharedObject {
public:
    explicit Viewport(RenderTarget* renderTarget);
    Viewport(RenderTarget* renderTarget, float left, float top, float right, float bottom);
    // Copies share the same render target pointer; the default destructor never deletes it, so the
    // target must outlive every viewport that still uses it.
    Viewport(const Viewport&) = default;
    Viewport& operator=(const Viewport&) = default;
    ~Viewport() override = default;

    void setRenderTarget(RenderTarget* renderTarget) { m_renderTarget = renderTarget; }
    RenderTarget* getRenderTarget() const { return m_renderTarget; }

    void setClearColorBuffer(bool clear) { m_clearColorBuffer = clear; }
    bool getClearColorBuffer() const { return m_clearColorBuffer; }
    void setClearDepthBuffer(bool clear) { m_clearDepthBuffer = clear; }
    bool getClearDepthBuffer() const { return m_clearDepthBuffer; }
    void setClearStencilBuffer(bool clear) { m_clearStencilBuffer = clear; }
    bool getClearStencilBuffer() const { return m_clearStencilBuffer; }
    void setClearColor(float r, float g, float b, float a) { m_clearColor = Color4(r, g, b, a); }
    void setClearColor(const Color4& color) { m_clearColor = color; }
    Color4 getClearColor() const { return m_clearColor; }
    void setClearDepth(float depth) { m_clearDepth = depth; }
    float getClearDepth() const { return m_clearDepth; }
    void setClearStencil(uint32_t stencil) { m_clearStencil = stencil; }
    uint32_t getClearStencil() const { return m_clearStencil; }
    // Only a relative viewport has its pixel edges recomputed; turning this off freezes them at
    // their last computed values.
    void setRelative(bool relative) { m_relative = relative; }
    bool isRelative() const { return m_relative; }

    void setLeft(float left) { m_left = left; }
    void setTop(float top) { m_top = top; }
    void setRight(float right) { m_right = right; }
    void setBottom(float bottom) { m_bottom = bottom; }
    float getLeft() const { return m_left; }
    float getTop() const { return m_top; }
    float getRight() const { return m_right; }
    float getBottom() const { return m_bottom; }

    int32_t getPixelLeft() const { return m_pixelLeft; }
    int32_t getPixelTop() const { return m_pixelTop; }
    int32_t getPixelRight() const { return m_pixelRight; }
    int32_t getPixelBottom() const { return m_pixelBottom; }

    void updatePixelRect();

    void serialize(Serializer& serializer);
    void deserialize(Deserializer& deserializer);

private:
    // May be null; updatePixelRect asserts and then does nothing in that case.
    RenderTarget* m_renderTarget;
    bool m_clearColorBuffer;
    bool m_clearDepthBuffer;
    bool m_clearStencilBuffer;
    bool m_relative;
    Color4 m_clearColor;
    float m_clearDepth;
    uint32_t m_clearStencil;
    float m_left;
    float m_top;
    float m_right;
    float m_bottom;
    // Filled only by updatePixelRect, from the fractions times the target's width and height.
    int32_t m_pixelLeft;
    int32_t m_pixelTop;
    int32_t m_pixelRight;
    int32_t m_pixelBottom;
};

}
