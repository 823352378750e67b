/*
 * Wraps one DirectInput joystick: update polls it, compares the new state with the one kept from
 * the last update and emits an event for each changed axis and button. Only the X, Y and Z axes
 * and 32 buttons are compared; the point-of-view hats are read but not reported.
 */
#include "V3D_JoystickDeviceDX.h"

#include "V3D_Assert.h"
#include "V3D_ExceptionBase.h"

#include <cstring>

namespace Vantor3D {

static_assert(sizeof(JoystickState) == 80, "the joystick state is DirectInput's 80-byte layout");

JoystickDeviceDX::JoystickDeviceDX(InputManagerBase* manager, int id, int numButtons, int numAxes, int numPOVs,
                                   IDirectInputDevice8* device)
    : JoystickDeviceBase(manager, id, numButtons, numAxes, numPOVs), m_device(device)
{
    // A zeroed start state makes the first update report every axis not at 0 and every pressed
    // button.
    std::memset(&m_state, 0, sizeof(m_state));
}

JoystickDeviceDX::~JoystickDeviceDX()
{
    // Unacquires only while the device is marked active; the interface is released in every case.
    if (m_active)
        m_device->Unacquire();
    m_device->Release();
}

void JoystickDeviceDX::acquire()
{
    V3D_ENFORCE(m_device->Acquire(), "Unable to acquire joystick");
    m_active = true;
}

void JoystickDeviceDX::unacquire()
{
    if (!m_active)
        return;
    V3D_ENFORCE(m_device->Unacquire(), "Unable to unacquire joystick");
    m_active = false;
}

void JoystickDeviceDX::update(Events& events)
{
    V3D_ASSERT(isActive());
    m_device->Poll();
    JoystickState state;
    V3D_ENFORCE(m_device->GetDeviceState(sizeof(state), &state), "Unable to get joystick data");

    const LONG newAxes[] = {state.lX, state.lY, state.lZ};
    const LONG oldAxes[] = {m_state.lX, m_state.lY, m_state.lZ};
    for (int axis = 0; axis < 3; ++axis) {
        if (newAxes[axis] == oldAxes[axis])
            continue;
        InputEvent event;
        event.type = INPUTEVENT_JOYMOVE;
        event.index = axis;
        event.value = NormalizeJoystickAxis(newAxes[axis]);
        events.push_back(event);
    }
    for (int button = 0; button < 32; ++button) {
        if (state.rgbButtons[button] == m_state.rgbButtons[button])
            continue;
        InputEvent event;
        event.type = state.rgbButtons[button] ? INPUTEVENT_JOYDOWN : INPUTEVENT_JOYUP;
        event.index = button;
        events.push_back(event);
    }
    m_state = state;
}

// Maps 0 to -1, 32768 to 0 and 65535 to 32767/32768, just below 1.
float NormalizeJoystickAxis(LONG value)
{
    return float(value - 32768) / 32768.0f;
}

}
