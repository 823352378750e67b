/*
 * Time is the number of counter ticks since construction divided by the ticks per second: at
 * 10,000,000 per second, 25,000,000 ticks give 2.5 s; updates change it only while the timer runs.
 */
#include "V3D_TimerWin32.h"

#include "windows.h"

namespace Vantor3D {

TimerWin32::TimerWin32() : m_frequency(1), m_startCount(0)
{
    LARGE_INTEGER value;
    QueryPerformanceFrequency(&value);
    m_frequency = double(value.QuadPart);
    QueryPerformanceCounter(&value);
    m_startCount = value.QuadPart;
    m_time = 0;
}

void TimerWin32::update()
{
    if (!m_running)
        return;
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    m_time = float(double(now.QuadPart - m_startCount) / m_frequency);
}

void TimerWin32::reset()
{
    m_time = 0;
}

}
