#pragma once
// The engine's clock: a running flag and the seconds elapsed as of the last update.
#include "V3D_SharedObject.h"

namespace Vantor3D {

class TimerBase : public SharedObject {
public:
    TimerBase() : m_running(false), m_time(0) {}
    ~TimerBase() override = default;

    virtual void update() = 0;
    virtual void reset() = 0;

    void start() { m_running = true; }
    void stop() { m_running = false; }
    bool isRunning() const { return m_running; }
    float getTime() const { return m_time; }

protected:
    bool m_running;
    float m_time;
};

}
