/*
 * Builds and rebuilds the glow chain: brightness feeds blur stages in a line, the last stage
 * becomes input 1 of the add filter, and input 0 of the add filter is the glow's own input. render
 * only draws the add filter, which pulls the rest.
 */
#include "V3D_GlowFilter.h"

#include "V3D_ExceptionBase.h"

namespace Vantor3D {

GlowFilter::GlowFilter(int32_t numPasses)
    : Filter(1), m_blurStages{}, m_numPasses(0), m_blurScale(1.0f), m_brightness(new BrightnessFilter),
      m_add(new AddFilter)
{
    // setNumPasses refuses counts outside 1 to 7, so a bad count fails construction.
    setNumPasses(numPasses);
    setThreshold(0.7f);
}

GlowFilter::~GlowFilter()
{
    destroyBlurStages();
}

void GlowFilter::render(const RenderBuffer& target)
{
    m_add->render(target);
}

void GlowFilter::setInput(SourceOperator* input)
{
    m_brightness->setInput(input);
    m_add->setInput(0, input);
    SinkOperator::setInput(input);
}

void GlowFilter::setNumPasses(int32_t numPasses)
{
    V3D_ENFORCE(numPasses < 8, "Maximum number of passes exceeded");
    V3D_ENFORCE(numPasses > 0, "Must have at least one pass");
    // Old stages go first; m_numPasses is then raised per stage, so it counts only stages that
    // exist.
    destroyBlurStages();
    SourceOperator* previous = m_brightness;
    for (int32_t j = 0; j < numPasses; ++j) {
        BlurFilter* stage = new BlurFilter;
        m_blurStages[j] = stage;
        m_numPasses = j + 1;
        // Scale grows per stage: blur scale 1 and 3 passes give the stages 1, 2 and 3.
        stage->setScale(m_blurScale * (j + 1));
        // The first stage reads the brightness filter, each later one the stage before it.
        stage->setInput(previous);
        previous = stage;
    }
    m_add->setInput(1, previous);
}

void GlowFilter::setThreshold(float threshold)
{
    m_brightness->setThreshold(Color4(threshold, threshold, threshold, 0));
}

void GlowFilter::setBlurScale(float scale)
{
    for (int32_t j = 0; j < m_numPasses; ++j)
        m_blurStages[j]->setScale(scale * (j + 1));
    m_blurScale = scale;
}

void GlowFilter::destroyBlurStages()
{
    for (BlurFilter*& stage : m_blurStages) {
        delete stage;
        stage = nullptr;
    }
    m_numPasses = 0;
    // With no blur stages the add filter reads the brightness output directly, so it never points
    // at a deleted stage.
    m_add->setInput(1, m_brightness);
}

}
