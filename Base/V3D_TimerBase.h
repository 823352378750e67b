#pragma once
#include "V3D_SharedObject.h"

namespace Vantor3D {

// Owned and deleted by the engine singleton.
class TimerBase : public SharedObject {
public:
    TimerBase() = default;
    TimerBase(const TimerBase&) = delete;
    TimerBase& operator=(const TimerBase&) = delete;
    ~TimerBase() override = default;
};

}
