/*
 * Declares the texture resource base that the 1D, 2D, 3D and cube textures extend. Each derived
 * class keeps its own images and sizes. This base holds only the kind fixed at construction, a
 * level count, a pixel format, a usage and a generator. Its create, upload, buildMipChain and
 * updateDimensions hooks have empty bodies, so they do nothing unless a subclass overrides them.
 */
#pragma once
// What every texture has: kind, level count, pixel format, usage and an optional generator.
#include "V3D_PixelFormat.h"
#include "V3D_Ptr.h"
#include "V3D_Resource.h"

#include <string>

namespace Vantor3D {

class TextureGenerator;

enum TextureType : int32_t {
    TEXTURETYPE_1D = 0,
    TEXTURETYPE_2D = 1,
    TEXTURETYPE_3D = 2,
    TEXTURETYPE_CUBE = 3,
};

// setUsage takes a plain int, so values other than these can be stored as well.
enum TextureUsage : int32_t {
    TEXTUREUSAGE_NONE = 0,
    TEXTUREUSAGE_DEPTHSTENCIL = 1,
    TEXTUREUSAGE_RENDERTARGET = 2,
};

class Texture : public Resource {
public:
    Texture(const std::string& name, TextureType type);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    ~Texture() override;

    void serialize(Serializer& serializer) override;
    void deserialize(Deserializer& deserializer) override;
    // The back end makes the device object here and copies the images in upload.
    virtual void create() {}
    virtual void upload() {}
    virtual void buildMipChain() {}
    virtual void updateDimensions() {}

    // The kind has no setter and changes only through the constructor.
    TextureType getTextureType() const { return m_textureType; }
    // Only records the number. No image is added or dropped.
    void setNumLevels(int levels) { m_numLevels = levels; }
    int getNumLevels() const { return m_numLevels; }
    void setPixelFormat(const PixelFormat& format) { m_pixelFormat = format; }
    PixelFormat getPixelFormat() const { return m_pixelFormat; }
    void setUsage(int usage) { m_usage = usage; }
    int getUsage() const { return m_usage; }
    void setGenerator(Ptr<TextureGenerator> generator);
    Ptr<TextureGenerator> getGenerator() const;

private:
    TextureType m_textureType;
    int m_numLevels;
    PixelFormat m_pixelFormat;
    int m_usage;
    Ptr<TextureGenerator> m_generator;
};

}
