#pragma once
// A producer of images in a post-processing chain.
#include "V3D_RenderBuffer.h"
#include "V3D_Viewport.h"

namespace Vantor3D {

class SourceOperator {
public:
    SourceOperator() = default;
    SourceOperator(const SourceOperator&) = delete;
    SourceOperator& operator=(const SourceOperator&) = delete;
    virtual ~SourceOperator() = default;

    virtual void setViewport(const Viewport&) {}
    virtual Viewport getViewport() const { return Viewport(nullptr); }
    virtual void render(const RenderBuffer&) {}
    // Renders into a borrowed temporary buffer and hands it out.
    virtual RenderBuffer getOutput();
};

}
