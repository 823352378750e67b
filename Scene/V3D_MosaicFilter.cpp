/*
 * Pixelates in two passes that share one scale: the first renders into a borrowed temporary
 * buffer, and the second stretches that buffer over the target.
 */
#include "V3D_MosaicFilter.h"

#include "V3D_TextureLayer.h"

namespace Vantor3D {

namespace {
float ClampUnit(float value)
{
    return value > 1 ? 1.0f : value < 0 ? 0.0f : value;
}
}

MosaicFilter::MosaicFilter() : Filter(1), m_sizeX(0), m_sizeY(0)
{
    Ptr<Material> material = getMaterial();
    material->setVar("lightAmbient", Color4(1, 1, 1, 1));
    Ptr<TextureLayer> layer = material->getLayer(MAPTYPE_AMBIENT);
    // Point magnification keeps each stretched texel a hard-edged block.
    layer->setMagFilter(FILTER_POINT);
    layer->setAddressU(ADDRESS_CLAMP);
    layer->setAddressV(ADDRESS_CLAMP);
}

void MosaicFilter::render(const RenderBuffer& target)
{
    Ptr<Material> material = getMaterial();
    // Size 0.25 gives a scale of 0.75 for both passes; size 0 gives 1, which means no reduction.
    const TexCoord2 scale(1 - m_sizeX, 1 - m_sizeY);
    material->setPassName("Mosaic1");
    material->setVar("scaleFactor", scale);
    RenderBuffer reduced;
    Filter::render(reduced);
    material->setPassName("Mosaic");
    material->setVar("texScaleFactor", scale);
    apply(reduced, target);
}

void MosaicFilter::setSize(float x, float y)
{
    m_sizeX = ClampUnit(x);
    m_sizeY = ClampUnit(y);
}

}
