/*
 * Declares a copyable settings value; copying shares the Viewport pointer, and the implicit
 * destructor never deletes it.
 */
#pragma once
// The start-up configuration, read from "config.xml" (root element "CONFIG").
#include "V3D_DisplayMode.h"

#include <cstdint>
#include <string>

namespace Vantor3D {

class Viewport;

class Config final {
public:
    // Defaults: one back buffer, windowed, no viewport.
    Config();
    Config(const std::string& name, const std::string& profile, const DisplayMode& displayMode, Viewport* viewport,
           uint32_t backBufferCount, bool windowed);
    Config(const Config&) = default;
    Config& operator=(const Config&) = default;

    virtual void serialize(Serializer& serializer);
    virtual void deserialize(Deserializer& deserializer);

    const std::string& getName() const { return m_name; }
    const std::string& getProfile() const { return m_profile; }
    uint32_t getBackBufferCount() const { return m_backBufferCount; }
    bool isWindowed() const { return m_windowed; }
    const DisplayMode& getDisplayMode() const { return m_displayMode; }
    Viewport* getViewport() const { return m_viewport; }

private:
    std::string m_name;
    std::string m_profile;
    uint32_t m_backBufferCount;
    bool m_windowed;
    // Read and written as a DISPLAYMODE child object.
    DisplayMode m_displayMode;
    // Non-owning, and null after default construction; deserialize leaves it untouched.
    Viewport* m_viewport;
};

}
