/*
 * Serves the performance counter in nanoseconds: a fixed frequency of 10^9 ticks a second, and a
 * count taken from the installed source or else the steady clock.
 */
#include "windows.h"

#include <chrono>

namespace {
CounterSource g_counterSource;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (!frequency)
        return FALSE;
    frequency->QuadPart = 1000000000;
    return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    if (!count)
        return FALSE;
    // An empty std::function tests false, so setting an empty source goes back to the steady
    // clock.
    if (g_counterSource) {
        count->QuadPart = g_counterSource();
        return TRUE;
    }
    count->QuadPart = std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count();
    return TRUE;
}

void SetCounterSource(CounterSource source)
{
    g_counterSource = std::move(source);
}
