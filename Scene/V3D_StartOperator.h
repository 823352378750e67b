#pragma once
// The head of a post-processing chain: hands out the render texture a scene was drawn into.
//
// All outputs of one buffer share a single hold, kept by the operator from setBuffer until
// the frame's chain has run (releaseOutput), so the texture goes back to the pool once, after
// its last reader, however many consumers read it.
#include "V3D_Ptr.h"
#include "V3D_RenderTexture2D.h"
#include "V3D_ScopedPtr.h"
#include "V3D_SourceOperator.h"

namespace Vantor3D {

class StartOperator : public SourceOperator {
public:
    StartOperator() = default;
    ~StartOperator() override = default;

    // A new buffer gives up the hold on the previous one; setting the held buffer again
    // changes nothing.
    void setBuffer(Ptr<RenderTexture2D> buffer);
    Ptr<RenderTexture2D> getBuffer() const { return m_buffer; }

    // The held texture until its hold is given up; afterwards a handle without a target.
    RenderBuffer getOutput() override;
    // Always throws: a start operator is only read.
    void render(const RenderBuffer& target) override;

    // Gives up the hold on the buffer; the texture returns to the pool as soon as no output
    // handle remains. Called by the final operator when its chain has run.
    void releaseOutput();
    bool holdsOutput() const { return m_output; }

private:
    Ptr<RenderTexture2D> m_buffer;
    ScopedPtr<RenderBuffer> m_output;
};

}
