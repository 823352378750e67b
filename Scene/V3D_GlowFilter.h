#pragma once
// Adds a blurred copy of the input's bright parts over the input: brightness, then one to
// seven blurs of growing scale, drawn into the target, then the input added over it.
#include "V3D_AddFilter.h"
#include "V3D_BlurFilter.h"
#include "V3D_BrightnessFilter.h"
#include "V3D_Filter.h"
#include "V3D_ScopedPtr.h"

#include <cstdint>

namespace Vantor3D {

class GlowFilter : public Filter {
public:
    explicit GlowFilter(int32_t numPasses);
    ~GlowFilter() override;

    void render(const RenderBuffer& target) override;
    using SinkOperator::setInput;
    void setInput(SourceOperator* input) override;

    void setNumPasses(int32_t numPasses);
    int32_t getNumPasses() const { return m_numPasses; }
    void setThreshold(float threshold);
    float getThreshold() const { return m_brightness->getThreshold().r(); }
    void setBlurScale(float scale);
    float getBlurScale() const { return m_blurScale; }

private:
    void destroyBlurStages();

    BlurFilter* m_blurStages[8];
    int32_t m_numPasses;
    float m_blurScale;
    ScopedPtr<BrightnessFilter> m_brightness;
    ScopedPtr<AddFilter> m_add;
};

}
