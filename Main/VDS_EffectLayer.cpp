/*
 * Keeps a layer's events in insertion order and fires them against the player's clock.
 * processEvents fires the first event whose time lies in [m_lastTime, now], removes it and returns
 * without advancing m_lastTime. Only a frame with nothing due moves m_lastTime to now, so events
 * fire one per frame, and any event timed before m_lastTime is never fired.
 */
#include "VDS_EffectLayer.h"

#include "VDS_Effect.h"
#include "VDS_Player.h"
#include "V3D_ExceptionBase.h"

namespace Vantor3D {

// A NaN in any argument makes both comparisons false.
bool IsBetween(float x, float low, float high)
{
    return low <= x && x <= high;
}

EffectLayer::EffectLayer(const char* name)
    : m_name(name), m_active(true), m_currentEffect(nullptr), m_lastTime(0.0f)
{
}

void EffectLayer::addSync(unsigned char code, float time)
{
    m_events.push_back(Event(Sync, time, nullptr, code));
}

void EffectLayer::addEffect(const char* effectName, float startTime, float stopTime)
{
    // Looked up by name in the player; an unknown name throws.
    Effect* effect = Player::getInstance().getEffect(effectName);
    V3D_ENFORCE(effect, "Unregistered effect");
    // Start is pushed before stop, so at equal times the start event is found first.
    m_events.push_back(Event(StartEffect, startTime, effect, 0));
    m_events.push_back(Event(StopEffect, stopTime, effect, 0));
}

void EffectLayer::processEvents()
{
    const float now = Player::getInstance().getTime();
    // With m_lastTime at 1.0 and events at 1.02 and 1.04, one frame at now = 1.05 fires 1.02, the
    // next fires 1.04, and only the third frame moves m_lastTime forward.
    for (auto event = m_events.begin(); event != m_events.end(); ++event) {
        if (!IsBetween(event->getTime(), m_lastTime, now))
            continue;
        // Copied out first: the effect's code may add events to this layer.
        const Event fired = *event;
        // erase invalidates the iterator, which is why the event is copied first and the loop is
        // left with return.
        m_events.erase(event);
        switch (fired.getType()) {
        case StartEffect:
            m_currentEffect = fired.getEffect();
            // The frame time, not the event time, so later sync times count from this frame.
            m_currentEffect->m_startTime = now;
            m_currentEffect->start();
            break;
        case Sync:
            // A cue arriving with no current effect is removed unused.
            if (m_currentEffect)
                m_currentEffect->sync(fired.getSyncParam(), now - m_currentEffect->m_startTime);
            break;
        case StopEffect:
            break;
        }
        // m_lastTime stays put, so events still due fire on the next frames.
        return;
    }
    m_lastTime = now;
}

void EffectLayer::updateEffect()
{
    // m_active gates only this update; processEvents still fires events on an inactive layer.
    if (m_active && m_currentEffect)
        m_currentEffect->update(Player::getInstance().getTime() - m_currentEffect->m_startTime);
}

}
