/*
 * Turns an event into attributes of the current serializer element and back. The type goes out as
 * its name from the table, the effect as its registered name, and the cue code as a number.
 * Reading resolves effect names through the player, so every effect must be registered before
 * events are read.
 */
#include "VDS_Event.h"

#include "VDS_Effect.h"
#include "VDS_Player.h"
#include "V3D_Assert.h"
#include "V3D_Serialization.h"

#include <string>

namespace Vantor3D {

const char* const EVENTTYPE_NAMES[3] = {"StartEffect", "StopEffect", "Sync"};

Event::Event(EventType type, float time, Effect* effect, unsigned char syncParam)
    : m_type(type), m_time(time), m_effect(effect), m_syncParam(syncParam)
{
}

void Event::write(Serializer& serializer) const
{
    // A type outside the table is never used as an index; EVENT is then left out.
    const bool known = m_type >= StartEffect && m_type <= Sync;
    V3D_ASSERT(known);
    if (known)
        serializer.setAttribute("EVENT", EVENTTYPE_NAMES[m_type]);
    serializer.setAttribute("TIME", m_time);
    if ((m_type == StartEffect || m_type == StopEffect) && m_effect)
        serializer.setAttribute("EFFECT", m_effect->getName());
    // As a number: a code written as one character would be a control character for 0 to 8.
    if (m_type == Sync)
        serializer.setAttribute("SYNCPARAM", int(m_syncParam));
}

void Event::read(Deserializer& deserializer)
{
    std::string typeName;
    if (deserializer.getAttribute("EVENT", typeName)) {
        // A name that matches no table entry leaves m_type as it was.
        for (int type = StartEffect; type <= Sync; ++type)
            if (typeName == EVENTTYPE_NAMES[type])
                m_type = EventType(type);
    }
    deserializer.getAttribute("TIME", m_time);
    std::string effectName;
    m_effect = deserializer.getAttribute("EFFECT", effectName) ? Player::getInstance().getEffect(effectName.c_str())
                                                               : nullptr;
    int code = 0;
    deserializer.getAttribute("SYNCPARAM", code, 0);
    // A code outside 0 to 255, such as 300 or -1, leaves m_syncParam as it was.
    if (code >= 0 && code <= 255)
        m_syncParam = (unsigned char)code;
}

}
