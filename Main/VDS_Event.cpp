#include "VDS_Event.h"

namespace Vantor3D {

const char* const EVENTTYPE_NAMES[3] = {"StartEffect", "StopEffect", "Sync"};

Event::Event(EventType type, float time, Effect* effect, unsigned char syncParam)
    : m_type(type), m_time(time), m_effect(effect), m_syncParam(syncParam)
{
}

}
