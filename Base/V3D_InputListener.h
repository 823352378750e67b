#pragma once
// Receives the input manager's events; the engine installs none of its own.
#include "V3D_InputEvent.h"
#include "V3D_SharedObject.h"

namespace Vantor3D {

class InputListener : public SharedObject {
public:
    ~InputListener() override = default;

    virtual void onEvent(InputEvent& event) = 0;
    // Seconds since the previous delivery.
    virtual void onTimeDelta(float seconds) = 0;
};

}
