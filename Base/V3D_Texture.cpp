/*
 * Shared texture state. The constructor starts with zero levels, no usage and the pixel format
 * GetTextureFormat(32, true) returns. The generator is only stored and handed back.
 */
#include "V3D_Texture.h"

#include "V3D_Serialization.h"
#include "V3D_TextureGenerator.h"

namespace Vantor3D {

Texture::Texture(const std::string& name, TextureType type)
    : Resource(name, RESOURCETYPE_TEXTURE),
      m_textureType(type),
      m_numLevels(0),
      m_pixelFormat(GetTextureFormat(32, true)),
      m_usage(TEXTUREUSAGE_NONE)
{
}

Texture::~Texture() = default;

void Texture::setGenerator(Ptr<TextureGenerator> generator)
{
    m_generator = generator;
}

Ptr<TextureGenerator> Texture::getGenerator() const
{
    return m_generator;
}

void Texture::serialize(Serializer& s)
{
    // Every derived serialize calls this first, so NAME comes before the attributes that class
    // adds.
    s.setAttribute("NAME", getName());
    s.setAttribute("LEVELS", "0");
    s.setAttribute("USAGE", "unknown");
}

void Texture::deserialize(Deserializer&)
{
    m_usage = TEXTUREUSAGE_NONE;
}

}
