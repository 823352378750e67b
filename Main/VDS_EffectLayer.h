#pragma once
// A named track of timed events with at most one current effect.
#include "VDS_Event.h"

#include <vector>

namespace Vantor3D {

class Effect;

// Both bounds inclusive; false when a comparison is unordered.
bool IsBetween(float x, float low, float high);

class EffectLayer {
public:
    explicit EffectLayer(const char* name);

    const char* getName() const { return m_name; }
    void setActive(bool active) { m_active = active; }
    bool isActive() const { return m_active; }

    void addSync(unsigned char code, float time);
    // Places a registered effect: a start event, then a stop event.
    void addEffect(const char* effectName, float startTime, float stopTime);

    // Fires at most one due event, in insertion order.
    void processEvents();
    // Updates the current effect with the seconds since it started.
    void updateEffect();

    const std::vector<Event>& getEvents() const { return m_events; }
    Effect* getCurrentEffect() const { return m_currentEffect; }
    float getLastTime() const { return m_lastTime; }

private:
    const char* m_name;  // not owned
    bool m_active;
    std::vector<Event> m_events;
    Effect* m_currentEffect;  // not owned
    float m_lastTime;  // music time up to which no event was due
};

}
