/*
 * Turns capability bit masks into readable name lists and manages the lifetime of an adapter's
 * data. Each capability printer passes a fixed name table to BitNames, which tests bits 0 up to
 * the table size and appends each matching name plus a blank, ignoring higher bits. The
 * constructor zeroes every numeric field, and the destructor deletes each DisplayMode in the list,
 * so the adapter owns them.
 */
#include "V3D_AdapterBase.h"

#include "V3D_DisplayMode.h"

namespace Vantor3D {

namespace {
// Bit i maps to names[i]: caps 0x5 with the stencil table sets bits 0 and 2 and gives "Dec Inc "
// with a trailing blank, while caps 0 gives an empty string. count must not exceed the table's
// length.
std::string BitNames(uint32_t caps, const char* const* names, int count)
{
    std::string text;
    for (int bit = 0; bit < count; ++bit)
        if (caps & (1u << bit))
            text += std::string(names[bit]) + " ";
    return text;
}
}

std::string StencilCapsToString(uint32_t caps)
{
    static const char* const names[] = {"Dec", "DecSat", "Inc", "IncSat", "Inv", "Keep", "Replace", "Zero"};
    return BitNames(caps, names, 8);
}

std::string TextureCapsToString(uint32_t caps)
{
    static const char* const names[] = {"Alpha",       "Pow2",       "CubeMap",    "CubeMapPow2",
                                        "MipCubemap",  "Mipmap",     "MipVolumeMap", "Perspective",
                                        "Projected",   "SquareOnly", "VolumeMap",  "VolumeMapPow2"};
    return BitNames(caps, names, 12);
}

std::string FilterCapsToString(uint32_t caps)
{
    static const char* const names[] = {"MagPoint",      "MagLinear", "MagAnisotropic", "MinPoint",
                                        "MinLinear",     "MinAnistropic", "MipPoint",   "MipLinear"};
    return BitNames(caps, names, 8);
}

std::string CompareCapsToString(uint32_t caps)
{
    static const char* const names[] = {"Always", "Equal", "Greater", "GreaterEqual",
                                        "Less",   "LessEqual", "Never", "NotEqual"};
    return BitNames(caps, names, 8);
}

std::string AddressCapsToString(uint32_t caps)
{
    static const char* const names[] = {"Border", "Clamp", "Mirror", "MirrorOnce", "Wrap"};
    return BitNames(caps, names, 5);
}

AdapterBase::AdapterBase()
    : m_driverProduct(0), m_driverVersion(0), m_driverSubVersion(0), m_driverBuild(0), m_revision(0),
      m_certified(false), m_textureCaps(0), m_textureFilterCaps(0), m_cubeTextureFilterCaps(0),
      m_volumeTextureFilterCaps(0), m_maxTextureWidth(0), m_maxTextureHeight(0), m_stencilCaps(0),
      m_maxTextureBlendStages(0), m_maxSimultaneousTextures(0), m_maxActiveLights(0), m_maxUserClipPlanes(0),
      m_maxPointSize(0), m_maxPrimitiveCount(0), m_maxVertexIndex(0), m_maxStreams(0), m_maxStreamStride(0),
      m_vertexShaderMajor(0), m_vertexShaderMinor(0), m_maxVertexShaderConstants(0), m_pixelShaderMajor(0),
      m_pixelShaderMinor(0)
{
}

AdapterBase::~AdapterBase()
{
    // Each mode is deleted here, and the vector itself is freed by its own destructor afterwards.
    for (DisplayMode* mode : m_displayModes)
        delete mode;
}

}
