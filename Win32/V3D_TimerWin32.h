#pragma once
// The engine's timer on the high-resolution performance counter; it counts from its
// construction, not from start.
#include "V3D_TimerBase.h"

#include <cstdint>

namespace Vantor3D {

class TimerWin32 : public TimerBase {
public:
    TimerWin32();
    ~TimerWin32() override = default;

    void update() override;
    void reset() override;

private:
    double m_frequency;
    int64_t m_startCount;
};

}
