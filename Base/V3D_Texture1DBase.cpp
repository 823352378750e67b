/*
 * One-dimensional texture. deserialize reads the base attributes and then WIDTH, defaulting to
 * 256. serialize writes the base attributes, the type tag and then one IMAGE object per entry in
 * the image list.
 */
#include "V3D_Texture1DBase.h"

#include "V3D_Serialization.h"

namespace Vantor3D {

Texture1DBase::Texture1DBase(const std::string& name) : Texture(name, TEXTURETYPE_1D), m_width(0)
{
}

void Texture1DBase::serialize(Serializer& s)
{
    Texture::serialize(s);
    s.setAttribute("TYPE", "1d");
    s.setAttribute("WIDTH", "0");
    for (Ptr<Image>& image : m_imageList)
        s.writeObject("IMAGE", *image);
}

void Texture1DBase::deserialize(Deserializer& d)
{
    Texture::deserialize(d);
    d.getAttribute("WIDTH", m_width, 256);
}

}
