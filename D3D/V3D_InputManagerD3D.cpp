/*
 * Manages input through DirectInput 8: the constructor creates the DirectInput object,
 * enumerateDevices turns each attached game controller it can open into a JoystickDeviceDX, and
 * update polls them each frame. Keyboards and pointers are enumerated, but their callbacks create
 * nothing. Events from all joysticks gather in m_events, go to the listener if there is one, and
 * are then dropped.
 */
#include "V3D_InputManagerD3D.h"

#include "V3D_Assert.h"
#include "V3D_ExceptionBase.h"
#include "V3D_JoystickDeviceDX.h"
#include "V3D_Log.h"
#include "windows.h"

#include <algorithm>

namespace Vantor3D {

InputManagerD3D::InputManagerD3D() : m_dinput(nullptr), m_lastTime(0)
{
    LogMessage("Creating Direct Input COM object");
    void* dinput = nullptr;
    V3D_ENFORCE(DirectInput8Create(GetModuleHandleA(nullptr), 0x0800, IID_IDirectInput8A, &dinput, nullptr),
                "Unable to create DirectInput object");
    m_dinput = static_cast<IDirectInput8*>(dinput);
}

InputManagerD3D::~InputManagerD3D()
{
    // The joysticks' interfaces go with the devices, which the base deletes.
    if (m_dinput)
        m_dinput->Release();
}

void InputManagerD3D::enumerateDevices()
{
    LogMessage("Enumerating keyboards");
    // Each callback gets this as its context pointer, which joystickEnumCallback casts back to
    // reach m_dinput and m_joysticks.
    V3D_ENFORCE(m_dinput->EnumDevices(DI8DEVCLASS_KEYBOARD, keyboardEnumCallback, this, DIEDFL_ATTACHEDONLY),
                "Unable to enumerate keyboards");
    LogMessage("Enumerating joysticks");
    V3D_ENFORCE(m_dinput->EnumDevices(DI8DEVCLASS_GAMECTRL, joystickEnumCallback, this, DIEDFL_ATTACHEDONLY),
                "Unable to enumerate joysticks");
    LogMessage("Enumerating mouses");
    V3D_ENFORCE(m_dinput->EnumDevices(DI8DEVCLASS_POINTER, mouseEnumCallback, this, DIEDFL_ATTACHEDONLY),
                "Unable to enumerate mouses");
}

BOOL InputManagerD3D::keyboardEnumCallback(LPCDIDEVICEINSTANCEA, LPVOID)
{
    return DIENUM_CONTINUE;
}

BOOL InputManagerD3D::mouseEnumCallback(LPCDIDEVICEINSTANCEA, LPVOID)
{
    return DIENUM_CONTINUE;
}

BOOL InputManagerD3D::joystickEnumCallback(LPCDIDEVICEINSTANCEA instance, LPVOID managerPointer)
{
    InputManagerD3D* manager = static_cast<InputManagerD3D*>(managerPointer);
    const DWORD deviceType = GET_DIDEVICE_TYPE(instance->dwDevType);
    V3D_ASSERT(deviceType == DI8DEVTYPE_JOYSTICK);
    (void)deviceType;

    IDirectInputDevice8* device = nullptr;
    // A device that cannot be created is skipped without failing the whole enumeration.
    if (FAILED(manager->m_dinput->CreateDevice(instance->guidInstance, &device, nullptr)))
        return DIENUM_CONTINUE;
    // The c_dfDIJoystick format is what makes GetDeviceState fill a DIJOYSTATE later.
    device->SetDataFormat(&c_dfDIJoystick);
    DIDEVCAPS caps{};
    caps.dwSize = 44;
    V3D_ENFORCE(device->GetCapabilities(&caps), "Unable to get joystick caps");

    // Every joystick gets id 0; from here the joystick owns device and releases it.
    JoystickDeviceDX* joystick =
        new JoystickDeviceDX(manager, 0, int(caps.dwButtons), int(caps.dwAxes), int(caps.dwPOVs), device);
    joystick->setName(instance->tszProductName);
    LogMessage("Found joystick device: " + joystick->getName());
    manager->m_joysticks.push_back(joystick);
    return DIENUM_CONTINUE;
}

bool InputManagerD3D::hasFailed(const InputDeviceBase* device) const
{
    return std::find(m_failed.begin(), m_failed.end(), device) != m_failed.end();
}

// Each frame a joystick is acquired again before it is read; one exception moves it to m_failed
// for good without stopping the others.
void InputManagerD3D::update(float time)
{
    for (InputDeviceBase* joystick : m_joysticks) {
        if (hasFailed(joystick))
            continue;
        try {
            joystick->acquire();
            joystick->update(m_events);
        } catch (const ExceptionBase& e) {
            LogChannelMessage(LOGCHANNEL_ERROR, "Joystick '" + joystick->getName() + "' left out: " + e.what());
            m_failed.push_back(joystick);
        }
    }
    if (m_listener) {
        for (InputEvent& event : m_events)
            m_listener->onEvent(event);
        // No delta is sent while m_lastTime is still 0, as on the first update with a listener;
        // after updates at 1.0 and 1.25 the listener gets 0.25. The time only advances while a
        // listener is set.
        if (m_lastTime != 0)
            m_listener->onTimeDelta(time - m_lastTime);
        m_lastTime = time;
    }
    // Cleared even without a listener, so events gathered then are lost.
    m_events.clear();
}

}
