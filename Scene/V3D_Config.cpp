/*
 * Maps the start-up settings to NAME, PROFILE, BACKBUFFERCOUNT and WINDOWED attributes and a
 * DISPLAYMODE child; the viewport is written only when set and is never read back.
 */
#include "V3D_Config.h"

#include "V3D_Serialization.h"
#include "V3D_Viewport.h"

namespace Vantor3D {

Config::Config() : m_backBufferCount(1), m_windowed(true), m_viewport(nullptr) {}

Config::Config(const std::string& name, const std::string& profile, const DisplayMode& displayMode,
               Viewport* viewport, uint32_t backBufferCount, bool windowed)
    : m_name(name), m_profile(profile), m_backBufferCount(backBufferCount), m_windowed(windowed),
      m_displayMode(displayMode), m_viewport(viewport)
{
}

void Config::serialize(Serializer& serializer)
{
    serializer.setAttribute("NAME", m_name);
    serializer.setAttribute("PROFILE", m_profile);
    serializer.setAttribute("BACKBUFFERCOUNT", m_backBufferCount);
    serializer.setAttribute("WINDOWED", m_windowed);
    serializer.writeObject("DISPLAYMODE", m_displayMode);
    if (m_viewport)
        serializer.writeObject("VIEWPORT", *m_viewport);
}

void Config::deserialize(Deserializer& deserializer)
{
    deserializer.getAttribute("NAME", m_name);
    deserializer.getAttribute("PROFILE", m_profile);
    // A missing count falls back to 1.
    deserializer.getAttribute("BACKBUFFERCOUNT", m_backBufferCount, 1u);
    std::string windowed;
    // Only the exact text "true" reads as windowed; a missing attribute also means windowed, while
    // "1" or "TRUE" mean fullscreen.
    m_windowed = deserializer.getAttribute("WINDOWED", windowed) ? windowed == "true" : true;
    deserializer.readObject("DISPLAYMODE", m_displayMode);
}

}
