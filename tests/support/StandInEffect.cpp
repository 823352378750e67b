/*
 * Stands in for an effect without drawing anything: start marks it started and clears its last
 * update, update records the effect time, and forget returns it to the state before its first
 * start.
 */
#include "StandInEffect.h"

namespace Vantor3D {

void StandInEffect::start()
{
    m_started = true;
    // Clearing the time on each start makes a negative lastUpdate mean no update since the latest
    // start.
    m_lastUpdate = -1.0f;
}

void StandInEffect::update(float time)
{
    m_lastUpdate = time;
}

void StandInEffect::forget()
{
    m_started = false;
    m_lastUpdate = -1.0f;
}

}
