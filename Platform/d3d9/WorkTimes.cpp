/*
 * Scope waits on glFinish at its start and end and adds the steady-clock seconds in between to its
 * kind's sum, but only while timing is on; setOn clears every sum.
 */
#include "WorkTimes.h"

#include "GlFunctions.h"

WorkTimes::Scope::Scope(WorkTimes& times, D3D9_WORK kind) : m_times(times), m_kind(kind)
{
    if (!m_times.m_on)
        return;
    glFinish();
    m_start = std::chrono::steady_clock::now();
}

WorkTimes::Scope::~Scope()
{
    if (!m_times.m_on)
        return;
    glFinish();
    m_times.m_times.seconds[m_kind] += std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
}

void WorkTimes::setOn(bool on)
{
    m_on = on;
    m_times = D3D9_WORK_TIMES{};
}
