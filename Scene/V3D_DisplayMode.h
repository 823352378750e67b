/*
 * Declares a copyable screen-mode value, derived from SharedObject, that a config reader fills
 * from attributes and writes back the same way.
 */
#pragma once
#include "V3D_SharedObject.h"

#include <cstdint>
#include <string>

namespace Vantor3D {

class Serializer;
class Deserializer;

// One display mode: size in pixels, pixel-format code and refresh rate in Hz.
class DisplayMode : public SharedObject {
public:
    // Gives 0 by 0 at 60 Hz with the 32-bit format code.
    DisplayMode();
    // serialize writes any format other than the R5G6B5 code as depth 32.
    DisplayMode(uint32_t width, uint32_t height, int32_t format, uint32_t refreshRate);
    DisplayMode(const DisplayMode&) = default;
    DisplayMode& operator=(const DisplayMode&) = default;
    ~DisplayMode() override = default;

    uint32_t getWidth() const { return m_width; }
    uint32_t getHeight() const { return m_height; }
    int32_t getFormat() const { return m_format; }
    uint32_t getRefreshRate() const { return m_refreshRate; }
    std::string toString() const;

    void serialize(Serializer& serializer);
    void deserialize(Deserializer& deserializer);

private:
    uint32_t m_width;
    uint32_t m_height;
    int32_t m_format;
    uint32_t m_refreshRate;
};

}
