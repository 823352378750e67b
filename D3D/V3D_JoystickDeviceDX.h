#pragma once
// A DirectInput joystick: axis and button changes between two polls become events.
#include "V3D_JoystickDeviceBase.h"
#include "dinput.h"

namespace Vantor3D {

typedef DIJOYSTATE JoystickState;

class JoystickDeviceDX : public JoystickDeviceBase {
public:
    JoystickDeviceDX(InputManagerBase* manager, int id, int numButtons, int numAxes, int numPOVs,
                     IDirectInputDevice8* device);
    // Gives the device interface back, which the device owns.
    ~JoystickDeviceDX() override;

    void acquire() override;
    void unacquire() override;
    void update(Events& events) override;

private:
    IDirectInputDevice8* m_device;
    JoystickState m_state;
};

// DirectInput's default axis range 0..65535 to [-1, 1).
float NormalizeJoystickAxis(LONG value);

}
