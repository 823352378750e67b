/*
 * Declares the adapter base class and the free capability printers. AdapterBase keeps driver
 * identity, capability masks and hardware limits in protected fields with no setters, so a derived
 * adapter fills them. It exposes a few of them through getters and leaves printInformation to that
 * subclass. Display modes are held as raw pointers that the adapter deletes when it is destroyed.
 */
#pragma once
// One display adapter in back-end-neutral terms: driver, capabilities, limits, display modes.
#include "V3D_SharedObject.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantor3D {

class DisplayMode;

// Engine capability bits; each printer lists the names of the set bits in ascending order,
// each followed by one blank.
std::string StencilCapsToString(uint32_t caps);
std::string TextureCapsToString(uint32_t caps);
std::string FilterCapsToString(uint32_t caps);
std::string CompareCapsToString(uint32_t caps);
std::string AddressCapsToString(uint32_t caps);

class AdapterBase : public SharedObject {
public:
    // Owned by the adapter, whose destructor deletes every entry, so each mode put here must come
    // from new and must not be deleted elsewhere.
    typedef std::vector<DisplayMode*> DisplayModes;

    AdapterBase();
    // Copying is forbidden because two adapters would then delete the same DisplayMode objects.
    AdapterBase(const AdapterBase&) = delete;
    AdapterBase& operator=(const AdapterBase&) = delete;
    ~AdapterBase() override;

    virtual void printInformation() = 0;

    std::string getName() const { return m_name; }
    std::string getDescription() const { return m_description; }
    uint32_t getMaxStreams() const { return m_maxStreams; }
    uint32_t getMaxStreamStride() const { return m_maxStreamStride; }
    // Returns only the major part; getVertexShaderSubVersion gives the minor, so a 2.0 shader
    // model reads as 2 and 0.
    uint32_t getVertexShaderVersion() const { return m_vertexShaderMajor; }
    uint32_t getVertexShaderSubVersion() const { return m_vertexShaderMinor; }
    uint32_t getPixelShaderVersion() const { return m_pixelShaderMajor; }
    uint32_t getPixelShaderSubVersion() const { return m_pixelShaderMinor; }
    const DisplayModes& getDisplayModes() const { return m_displayModes; }

protected:
    std::string m_name;
    // Every numeric field starts at zero from the constructor, and m_name and m_description start
    // empty, until a derived adapter sets them.
    uint32_t m_driverProduct;
    uint32_t m_driverVersion;
    uint32_t m_driverSubVersion;
    uint32_t m_driverBuild;
    uint32_t m_revision;
    bool m_certified;
    // Capability masks; the texture, filter and stencil masks can be turned into names with
    // TextureCapsToString, FilterCapsToString and StencilCapsToString.
    uint32_t m_textureCaps;
    uint32_t m_textureFilterCaps;
    uint32_t m_cubeTextureFilterCaps;
    uint32_t m_volumeTextureFilterCaps;
    uint32_t m_maxTextureWidth;
    uint32_t m_maxTextureHeight;
    uint32_t m_stencilCaps;
    uint32_t m_maxTextureBlendStages;
    uint32_t m_maxSimultaneousTextures;
    uint32_t m_maxActiveLights;
    uint32_t m_maxUserClipPlanes;
    float m_maxPointSize;
    uint32_t m_maxPrimitiveCount;
    uint32_t m_maxVertexIndex;
    uint32_t m_maxStreams;
    uint32_t m_maxStreamStride;
    uint32_t m_vertexShaderMajor;
    uint32_t m_vertexShaderMinor;
    uint32_t m_maxVertexShaderConstants;
    uint32_t m_pixelShaderMajor;
    uint32_t m_pixelShaderMinor;
    DisplayModes m_displayModes;
    std::string m_description;
};

}
