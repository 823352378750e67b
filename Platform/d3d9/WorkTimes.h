#pragma once
// How long GL takes over each kind of a device's work, while the timing is on. Each timed
// piece waits for GL before it starts and before it ends, so the timing slows what it measures.
#include "d3d9.h"

#include <chrono>

class WorkTimes {
public:
    // Times one piece of work from its construction to its end; nothing when timing is off.
    class Scope {
    public:
        Scope(WorkTimes& times, D3D9_WORK kind);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        WorkTimes& m_times;
        D3D9_WORK m_kind;
        std::chrono::steady_clock::time_point m_start;
    };

    // Switching on or off starts the sums again from zero.
    void setOn(bool on);
    const D3D9_WORK_TIMES& times() const { return m_times; }

private:
    bool m_on = false;
    D3D9_WORK_TIMES m_times{};
};
