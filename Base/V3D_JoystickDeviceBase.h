/*
 * Adds nothing to InputDeviceBase except a distinct type for joystick devices.
 */
#pragma once
#include "V3D_InputDeviceBase.h"

namespace Vantor3D {

class JoystickDeviceBase : public InputDeviceBase {
public:
    using InputDeviceBase::InputDeviceBase;
    ~JoystickDeviceBase() override = default;
};

}
