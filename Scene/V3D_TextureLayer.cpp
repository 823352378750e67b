/*
 * Converts sampler filter and address-mode codes to and from their names, and stores a texture
 * layer's texture and sampler settings through the serializer. serialize writes the layer name as
 * an attribute, then the texture as a nested object when one is set, then six named values.
 * deserialize reads the same names, gets the texture by name through the texture manager, and maps
 * unknown or missing names to linear filtering and wrap addressing.
 */
#include "V3D_TextureLayer.h"

#include "V3D_EngineBase.h"
#include "V3D_Serialization.h"
#include "V3D_TextureManager.h"

namespace Vantor3D {

namespace {

// Each name's position is its enum code in V3D_TextureLayer.h, so the lists and the enums must
// keep the same order; for example "anisotropic" sits at index 3, which is FILTER_ANISOTROPIC.
const std::string g_filterNames[] = {"none", "point", "linear", "anisotropic", "flatcubic", "gaussiancubic"};
const std::string g_addressNames[] = {"wrap", "mirror", "clamp", "border"};

// A code past the table trips the assert and, where asserts are off, yields an empty string
// instead of reading past the array.
template <size_t N> std::string CodeToName(const std::string (&names)[N], uint32_t code)
{
    V3D_ASSERT(code < N);
    return code < N ? names[code] : std::string();
}

// Searches by exact, case-sensitive match. No match gives the caller's fallback, so "Linear"
// yields FILTER_LINEAR only because that is the fallback.
template <size_t N> uint32_t NameToCode(const std::string (&names)[N], const std::string& text, uint32_t fallback)
{
    for (uint32_t code = 0; code < N; ++code)
        if (names[code] == text)
            return code;
    return fallback;
}

}

std::string FilterToString(uint32_t filter)
{
    return CodeToName(g_filterNames, filter);
}

uint32_t FilterFromString(const std::string& text)
{
    return NameToCode(g_filterNames, text, FILTER_LINEAR);
}

std::string AddressModeToString(uint32_t mode)
{
    return CodeToName(g_addressNames, mode);
}

uint32_t AddressModeFromString(const std::string& text)
{
    return NameToCode(g_addressNames, text, ADDRESS_WRAP);
}

TextureLayer::TextureLayer(const std::string& name)
    : Resource(name, RESOURCETYPE_TEXTURELAYER),
      m_magFilter(FILTER_LINEAR),
      m_minFilter(FILTER_LINEAR),
      m_mipFilter(FILTER_LINEAR),
      m_addressU(ADDRESS_WRAP),
      m_addressV(ADDRESS_WRAP),
      m_addressW(ADDRESS_WRAP)
{
}

void TextureLayer::upload()
{
    if (m_texture)
        m_texture->upload();
}

void TextureLayer::serialize(Serializer& s)
{
    s.setAttribute("NAME", getName());
    if (m_texture)
        s.writeObject("TEXTURE", *m_texture);
    s.writeValue("MAGFILTER", FilterToString(m_magFilter));
    s.writeValue("MINFILTER", FilterToString(m_minFilter));
    s.writeValue("MIPMAPFILTER", FilterToString(m_mipFilter));
    s.writeValue("ADDRESSMODE_U", AddressModeToString(m_addressU));
    s.writeValue("ADDRESSMODE_V", AddressModeToString(m_addressV));
    s.writeValue("ADDRESSMODE_W", AddressModeToString(m_addressW));
}

void TextureLayer::deserialize(Deserializer& d)
{
    // Without a TEXTURE element, m_texture keeps whatever it held before.
    if (d.beginElement("TEXTURE", 0)) {
        std::string name, type;
        d.getAttribute("NAME", name);
        d.getAttribute("TYPE", type);
        // The texture is fetched as a 2D texture of 256 by 256 under its saved name; a texture
        // already cached under that name is reused as it is.
        m_texture = GetTextureManager()->getTexture2D(name, 256, 256);
        // The built-in textures keep the contents the engine gave them.
        if (!GetTextureManager()->isBuiltIn(name))
            m_texture->deserialize(d);
        d.endElement();
    }
    std::string text;
    d.readValue("MAGFILTER", text, std::string("linear"));
    m_magFilter = FilterFromString(text);
    d.readValue("MINFILTER", text, std::string("linear"));
    m_minFilter = FilterFromString(text);
    d.readValue("MIPMAPFILTER", text, std::string("linear"));
    m_mipFilter = FilterFromString(text);
    d.readValue("ADDRESSMODE_U", text, std::string("wrap"));
    m_addressU = AddressModeFromString(text);
    d.readValue("ADDRESSMODE_V", text, std::string("wrap"));
    m_addressV = AddressModeFromString(text);
    d.readValue("ADDRESSMODE_W", text, std::string("wrap"));
    m_addressW = AddressModeFromString(text);
}

}
