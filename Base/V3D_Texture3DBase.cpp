/*
 * Three-dimensional texture whose mip levels are volume images, each a stack of slices. The slice
 * accessors resolve the level first and then the slice, and read that image. updateDimensions
 * takes the depth from the slice count of level 0, and the width and height from its first slice.
 */
#include "V3D_Texture3DBase.h"

#include "V3D_Serialization.h"
#include "V3D_Texture2DBase.h"

namespace Vantor3D {

Texture3DBase::Texture3DBase(const std::string& name)
    : Texture(name, TEXTURETYPE_3D), m_width(0), m_height(0), m_depth(0)
{
}

void Texture3DBase::setDimensions(int width, int height, int depth)
{
    m_width = width;
    m_height = height;
    m_depth = depth;
}

// The level index is checked by at(), and the slice index is handed to getSlice, which also uses
// at().
Ptr<Image> Texture3DBase::slice(int s, int level) const
{
    return m_levels.at(level)->getSlice(s);
}

uint8_t* Texture3DBase::getSliceData(int s, int level) const
{
    return slice(s, level)->getData();
}

PixelFormat Texture3DBase::getSliceFormat(int s, int level) const
{
    return GetImagePixelFormat(slice(s, level)->getFormat());
}

int Texture3DBase::getSlicePitch(int s, int level) const
{
    return ImagePitch(*slice(s, level));
}

void Texture3DBase::updateDimensions()
{
    if (m_levels.empty() || !m_levels[0])
        return;
    m_depth = m_levels[0]->getNumSlices();
    // A level 0 with no slices sets the depth to 0 but keeps the previous width and height.
    if (m_depth == 0)
        return;
    Ptr<Image> first = m_levels[0]->getSlice(0);
    if (!first)
        return;
    m_width = first->getWidth();
    m_height = first->getHeight();
}

void Texture3DBase::serialize(Serializer& s)
{
    Texture::serialize(s);
    s.setAttribute("WIDTH", m_width);
    s.setAttribute("HEIGHT", m_height);
    s.setAttribute("DEPTH", m_depth);
}

void Texture3DBase::deserialize(Deserializer& d)
{
    Texture::deserialize(d);
    // Unlike the 2D texture, no default value is passed here.
    d.getAttribute("WIDTH", m_width);
    d.getAttribute("HEIGHT", m_height);
    d.getAttribute("DEPTH", m_depth);
}

}
