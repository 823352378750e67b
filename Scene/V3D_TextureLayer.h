/*
 * Declares the filter and address-mode codes, their name conversions, and a resource that pairs
 * one shared texture pointer with three filters and three address modes.
 */
#pragma once
// A texture bound to a material slot, with its sampler filters and address modes.
#include "V3D_Ptr.h"
#include "V3D_Resource.h"
#include "V3D_Texture.h"

#include <cstdint>
#include <string>

namespace Vantor3D {

// These values index the name tables in V3D_TextureLayer.cpp, so renumbering them changes what
// saved files mean.
enum TextureFilter : uint32_t {
    FILTER_NONE = 0,
    FILTER_POINT = 1,
    FILTER_LINEAR = 2,
    FILTER_ANISOTROPIC = 3,
    FILTER_FLATCUBIC = 4,
    FILTER_GAUSSIANCUBIC = 5,
};

enum AddressMode : uint32_t {
    ADDRESS_WRAP = 0,
    ADDRESS_MIRROR = 1,
    ADDRESS_CLAMP = 2,
    ADDRESS_BORDER = 3,
};

std::string FilterToString(uint32_t filter);
uint32_t FilterFromString(const std::string& text);
std::string AddressModeToString(uint32_t mode);
uint32_t AddressModeFromString(const std::string& text);

// A new layer starts with linear filtering for magnification, minification and mipmaps, and with
// wrap addressing on U, V and W.
class TextureLayer : public Resource {
public:
    explicit TextureLayer(const std::string& name);
    ~TextureLayer() override = default;

    void serialize(Serializer& serializer) override;
    void deserialize(Deserializer& deserializer) override;

    // The pointer may be null; upload and serialize both skip a missing texture.
    void setTexture(Ptr<Texture> texture) { m_texture = texture; }
    Ptr<Texture> getTexture() const { return m_texture; }

    uint32_t getMagFilter() const { return m_magFilter; }
    uint32_t getMinFilter() const { return m_minFilter; }
    uint32_t getMipFilter() const { return m_mipFilter; }
    uint32_t getAddressU() const { return m_addressU; }
    uint32_t getAddressV() const { return m_addressV; }
    uint32_t getAddressW() const { return m_addressW; }
    void setMagFilter(uint32_t filter) { m_magFilter = filter; }
    void setAddressU(uint32_t mode) { m_addressU = mode; }
    void setAddressV(uint32_t mode) { m_addressV = mode; }

    void upload();

private:
    Ptr<Texture> m_texture;
    uint32_t m_magFilter;
    uint32_t m_minFilter;
    uint32_t m_mipFilter;
    uint32_t m_addressU;
    uint32_t m_addressV;
    uint32_t m_addressW;
};

}
