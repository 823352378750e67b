/*
 * Owns both passes through ScopedPtr and forwards input and scale to them, so getScale can read
 * the vertical pass alone.
 */
#pragma once
// A vertical and then a horizontal one-dimensional blur.
#include "V3D_Blur1DFilter.h"
#include "V3D_Filter.h"
#include "V3D_ScopedPtr.h"

namespace Vantor3D {

class BlurFilter : public Filter {
public:
    BlurFilter();

    void render(const RenderBuffer& target) override;
    using SinkOperator::setInput;
    void setInput(SourceOperator* input) override;

    void setScale(float scale);
    float getScale() const { return m_verticalPass->getScale(); }

private:
    ScopedPtr<Blur1DFilter> m_verticalPass;
    ScopedPtr<Blur1DFilter> m_horizontalPass;
};

}
