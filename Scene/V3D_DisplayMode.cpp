/*
 * Builds, prints, writes and reads display modes; the pixel format is held as a code but written
 * to the config as a bit depth.
 */
#include "V3D_DisplayMode.h"

#include "V3D_Serialization.h"

namespace Vantor3D {

namespace {
// Format codes this file maps to bit depths; any other code is written as depth 32.
const int32_t kFormatA8R8G8B8 = 3;
const int32_t kFormatR5G6B5 = 6;
}

DisplayMode::DisplayMode() : m_width(0), m_height(0), m_format(kFormatA8R8G8B8), m_refreshRate(60) {}

DisplayMode::DisplayMode(uint32_t width, uint32_t height, int32_t format, uint32_t refreshRate)
    : m_width(width), m_height(height), m_format(format), m_refreshRate(refreshRate)
{
}

std::string DisplayMode::toString() const
{
    // The format is left out: 1024 by 768 at 60 gives "1024x768@60Hz".
    return std::to_string(m_width) + "x" + std::to_string(m_height) + "@" + std::to_string(m_refreshRate) + "Hz";
}

void DisplayMode::serialize(Serializer& serializer)
{
    serializer.setAttribute("WIDTH", m_width);
    serializer.setAttribute("HEIGHT", m_height);
    // Any code but R5G6B5 is written as 32, so reading back turns it into the A8R8G8B8 code.
    serializer.setAttribute("DEPTH", m_format == kFormatR5G6B5 ? 16 : 32);
    serializer.setAttribute("REFRESH", m_refreshRate);
}

void DisplayMode::deserialize(Deserializer& deserializer)
{
    deserializer.getAttribute("WIDTH", m_width);
    deserializer.getAttribute("HEIGHT", m_height);
    deserializer.getAttribute("REFRESH", m_refreshRate);
    int depth = 0;
    deserializer.getAttribute("DEPTH", depth);
    // Only 16 and 32 are accepted; width, height and refresh are already overwritten when an
    // unknown depth throws.
    if (depth == 16)
        m_format = kFormatR5G6B5;
    else if (depth == 32)
        m_format = kFormatA8R8G8B8;
    else
        throw GeneralException("Config specified unknown bitdepth");
}

}
