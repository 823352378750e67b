#pragma once
// The end of a post-processing chain: has its input render into the window.
#include "V3D_Ptr.h"
#include "V3D_RenderWindowBase.h"
#include "V3D_SinkOperator.h"

namespace Vantor3D {

class FinalOperator : public SinkOperator {
public:
    explicit FinalOperator(Ptr<RenderWindowBase> window) : SinkOperator(1), m_window(window) {}
    ~FinalOperator() override = default;

    // Runs the chain into the window; then every start operator upstream gives up its buffer,
    // also when the chain throws.
    void execute();

private:
    Ptr<RenderWindowBase> m_window;
};

}
