#pragma once
// The input manager on DirectInput 8: only joysticks become devices.
#include "V3D_InputDeviceBase.h"
#include "V3D_InputManagerBase.h"
#include "dinput.h"

#include <vector>

namespace Vantor3D {

class InputManagerD3D : public InputManagerBase {
public:
    InputManagerD3D();
    ~InputManagerD3D() override;

    void enumerateDevices() override;
    // A joystick that cannot be acquired or read is logged once and left out from then on.
    void update(float time) override;

    static BOOL keyboardEnumCallback(LPCDIDEVICEINSTANCEA instance, LPVOID manager);
    static BOOL joystickEnumCallback(LPCDIDEVICEINSTANCEA instance, LPVOID manager);
    static BOOL mouseEnumCallback(LPCDIDEVICEINSTANCEA instance, LPVOID manager);

private:
    bool hasFailed(const InputDeviceBase* device) const;

    IDirectInput8* m_dinput;
    InputDeviceBase::Events m_events;
    float m_lastTime;
    std::vector<const InputDeviceBase*> m_failed;
};

}
