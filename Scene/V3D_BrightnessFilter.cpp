/*
 * Keeps the threshold as one minus the material's ambient colour, which the Subtract pass uses.
 */
#include "V3D_BrightnessFilter.h"

namespace Vantor3D {

BrightnessFilter::BrightnessFilter() : Filter(1)
{
    getMaterial()->setPassName("Subtract");
    // Ambient 0.5 means a default threshold of 0.5 in every channel, alpha included.
    getMaterial()->setAmbientColor(0.5f, 0.5f, 0.5f, 0.5f);
}

void BrightnessFilter::setThreshold(const Color4& threshold)
{
    getMaterial()->setAmbientColor(Color4(1, 1, 1, 1) - threshold);
}

Color4 BrightnessFilter::getThreshold() const
{
    return Color4(1, 1, 1, 1) - getMaterial()->getAmbientColor();
}

}
