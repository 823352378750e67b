/*
 * Blurs by redrawing its input several times, alternating between two borrowed buffers and
 * finishing on the target.
 */
#include "V3D_RadialBlurFilter.h"

#include "V3D_ExceptionBase.h"

namespace Vantor3D {

RadialBlurFilter::RadialBlurFilter()
    : Filter(1), m_centerX(0), m_centerY(0), m_zoom(0.03f), m_falloff(0.01f), m_numPasses(4)
{
    getMaterial()->setPassName("Radial");
    getMaterial()->setVar("lightAmbient", Color4(0.5f, 0.5f, 0.5f, 0.5f));
}

void RadialBlurFilter::render(const RenderBuffer& target)
{
    // source shares the input's buffer, and after each pass it points at that pass's result.
    RenderBuffer output = getInput()->getOutput();
    RenderBuffer source(output);
    // Passes alternate between the two, so no pass samples what it draws into.
    RenderBuffer buffers[2];
    Ptr<Material> material = getMaterial();
    float factor = 1.0f;
    for (int32_t i = 0; i < m_numPasses; ++i) {
        RenderBuffer& buffer = buffers[i % 2];
        // The last pass draws into target, so with one pass the input goes straight there.
        const RenderBuffer& destination = i == m_numPasses - 1 ? target : buffer;
        material->setVar("zoom", 1.0f);
        // Only the scratch buffer is cleared; on the last pass target is drawn over without
        // clearing.
        buffer.setClear();
        apply(source, destination);
        buffer.resetClear();
        // With the default zoom of 0.03 and four passes, the zoom values are 1.03, 1.06, 1.12 and
        // 1.24.
        material->setVar("zoom", m_zoom * factor + 1.0f);
        apply(source, destination);
        factor *= 2;
        source = buffer;
    }
}

void RadialBlurFilter::setCenter(float x, float y)
{
    m_centerX = x;
    m_centerY = y;
    getMaterial()->setVar("center", TexCoord2(x, y));
}

void RadialBlurFilter::setNumPasses(int32_t numPasses)
{
    V3D_ENFORCE(numPasses > 0, "Radial blur must have at least one render pass");
    m_numPasses = numPasses;
}

}
