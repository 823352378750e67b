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

    // Attributes "EVENT", "TIME", "EFFECT" (start and stop) and "SYNCPARAM" (cues) of the
    // current element.
    void write(Serializer& serializer) const;
    // A missing "EFFECT" or one no registered effect has gives no effect; a missing
    // "SYNCPARAM" gives code 0.
    void read(Deserializer& deserializer);

private:
    EventType m_type;
    float m_time;           // music seconds at which the event is due
    Effect* m_effect;       // not owned; null for Sync
    unsigned char m_syncParam;  // cue code for Sync, else 0
};

}
