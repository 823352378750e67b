/*
 * Cube texture whose levels are cube images. A face is found by level first and then by face
 * index. The size is one edge length and can come from setSize, the SIZE attribute or the width of
 * face 0 of level 0.
 */
#include "V3D_TextureCubeBase.h"

#include "V3D_Serialization.h"
#include "V3D_Texture2DBase.h"

namespace Vantor3D {

TextureCubeBase::TextureCubeBase(const std::string& name) : Texture(name, TEXTURETYPE_CUBE), m_size(0)
{
}

void TextureCubeBase::setSize(int size)
{
    // The check runs before the assignment, so a refused call leaves the size unchanged.
    V3D_ENFORCE(!isUploaded(), "Unable to change dimensions after the texture has been uploaded");
    m_size = size;
}

Ptr<Image> TextureCubeBase::face(int face, int level) const
{
    return m_levels.at(level)->getFace(face);
}

uint8_t* TextureCubeBase::getFaceData(int f, int level) const
{
    return face(f, level)->getData();
}

PixelFormat TextureCubeBase::getFaceFormat(int f, int level) const
{
    return GetImagePixelFormat(face(f, level)->getFormat());
}

int TextureCubeBase::getFacePitch(int f, int level) const
{
    return ImagePitch(*face(f, level));
}

void TextureCubeBase::updateDimensions()
{
    if (m_levels.empty() || !m_levels[0])
        return;
    // updateDimensions assigns m_size directly, so it bypasses the upload check in setSize.
    Ptr<Image> first = m_levels[0]->getFace(0);
    // A null face 0 leaves the size as it was.
    if (first)
        m_size = first->getWidth();
}

void TextureCubeBase::serialize(Serializer& s)
{
    Texture::serialize(s);
    s.setAttribute("SIZE", m_size);
}

void TextureCubeBase::deserialize(Deserializer& d)
{
    Texture::deserialize(d);
    d.getAttribute("SIZE", m_size);
}

}
