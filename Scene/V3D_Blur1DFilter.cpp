/*
 * Setters only store a value and mark the filter dirty; update() turns scale and direction into
 * eight offset variables for the Blur pass.
 */
#include "V3D_Blur1DFilter.h"

#include <string>

namespace Vantor3D {

Blur1DFilter::Blur1DFilter(int32_t direction) : Filter(1), m_scale(1.0f), m_direction(direction)
{
    getMaterial()->setPassName("Blur");
}

void Blur1DFilter::update()
{
    Ptr<Material> material = getMaterial();
    for (int i = 0; i < 8; ++i) {
        // At scale 1 the offsets run from -0.02 for tap 0 to 0.015 for tap 7.
        const float d = (i - 4) * m_scale * 0.005f;
        const TexCoord2 offset = m_direction == 0 ? TexCoord2(0, d) : TexCoord2(d, 0);
        material->setVar("offset" + std::to_string(i), offset);
    }
    Filter::update();
}

void Blur1DFilter::setScale(float scale)
{
    m_scale = scale;
    setDirty(true);
}

void Blur1DFilter::setDirection(int32_t direction)
{
    m_direction = direction;
    setDirty(true);
}

}
