#pragma once
// One timed entry of an effect layer.
#include <cstdint>

namespace Vantor3D {

class Effect;
class Serializer;
class Deserializer;

enum EventType : int32_t { StartEffect = 0, StopEffect = 1, Sync = 2 };

// "StartEffect", "StopEffect", "Sync", indexed by EventType.
extern const char* const EVENTTYPE_NAMES[3];

class Event {
public:
    Event(EventType type, float time, Effect* effect, unsigned char syncParam);

    EventType getType() const { return m_type; }
    float getTime() const { return m_time; }
    Effect* getEffect() const { return m_effect; }
    unsigned char getSyncParam() const { return m_syncParam; }

private:
    EventType m_type;
    float m_time;           // music seconds at which the event is due
    Effect* m_effect;       // not owned; null for Sync
    unsigned char m_syncParam;  // cue code for Sync, else 0
};

}
