/*
 * Chains two blur passes: the outer input feeds the vertical pass, whose output feeds the
 * horizontal pass, so rendering only needs to go through the horizontal pass.
 */
#include "V3D_BlurFilter.h"

namespace Vantor3D {

BlurFilter::BlurFilter() : Filter(1), m_verticalPass(new Blur1DFilter(0)), m_horizontalPass(new Blur1DFilter(1))
{
    m_horizontalPass->setInput(m_verticalPass);
}

void BlurFilter::render(const RenderBuffer& target)
{
    m_horizontalPass->render(target);
}

void BlurFilter::setInput(SourceOperator* input)
{
    m_verticalPass->setInput(input);
    SinkOperator::setInput(input);
}

void BlurFilter::setScale(float scale)
{
    m_verticalPass->setScale(scale);
    m_horizontalPass->setScale(scale);
}

}
