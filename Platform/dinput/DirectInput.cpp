/*
 * Implements DirectInput 8 for joysticks on top of SDL2's joystick API. DirectInput8Create starts
 * SDL's joystick subsystem and returns a DirectInput object. Its EnumDevices reports each SDL
 * joystick under a GUID that carries the joystick's instance id. CreateDevice finds the joystick
 * with that id again, opens it and wraps it in a JoystickDevice, which closes the SDL handle when
 * it is destroyed. A device must get SetDataFormat before Acquire, and Acquire before Poll or
 * GetDeviceState. GetDeviceState drops the acquisition once the joystick is detached. Both classes
 * have private destructors, so callers cannot delete them directly.
 */
#include "CountedObject.h"
#include "dinput.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

const GUID IID_IDirectInput8A = {0xBF798030u, 0x483A, 0x4DA2, {0xAA, 0x99, 0x5D, 0x64, 0xED, 0x36, 0x97, 0x00}};
// SetDataFormat accepts any format whose data size matches DIJOYSTATE.
const DIDATAFORMAT c_dfDIJoystick = {sizeof(DIDATAFORMAT), sizeof(DIJOYSTATE)};

namespace {

// An SDL joystick's instance id travels in Data1; the rest marks the GUID as ours.
GUID InstanceGuid(SDL_JoystickID id)
{
    // Data4 stays zero. IsOurs looks only at Data2 and Data3, so Data1 can hold any instance id.
    GUID guid{};
    guid.Data1 = uint32_t(id);
    guid.Data2 = 0x5344;
    guid.Data3 = 0x4C4A;
    return guid;
}

bool IsOurs(const GUID& guid) { return guid.Data2 == 0x5344 && guid.Data3 == 0x4C4A; }

LONG AxisValue(SDL_Joystick* joystick, int axis)
{
    // Axes the joystick lacks report 32768, the rest position. Real axes are shifted from SDL's
    // signed range: -32768 becomes 0, 0 becomes 32768, and 32767 becomes 65535.
    if (axis >= SDL_JoystickNumAxes(joystick))
        return 32768;
    return LONG(SDL_JoystickGetAxis(joystick, axis)) + 32768;
}

DWORD PovValue(Uint8 hat)
{
    // Directions go clockwise from up in steps of 4500. Centred and any other value give
    // 0xFFFFFFFF, which means centred.
    switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return 0xFFFFFFFFu;
    }
}

class JoystickDevice : public CountedObject<IDirectInputDevice8A> {
public:
    explicit JoystickDevice(SDL_Joystick* joystick) : m_joystick(joystick) {}

    HRESULT SetDataFormat(const DIDATAFORMAT* format) override
    {
        if (!format || format->dwDataSize != sizeof(DIJOYSTATE))
            return DIERR_INVALIDPARAM;
        m_formatSet = true;
        return DI_OK;
    }

    HRESULT GetCapabilities(DIDEVCAPS* caps) override
    {
        if (!caps || caps->dwSize != sizeof(DIDEVCAPS))
            return DIERR_INVALIDPARAM;
        // dwFlags is 1 while the joystick is attached and 0 otherwise.
        caps->dwFlags = SDL_JoystickGetAttached(m_joystick) ? 1 : 0;
        caps->dwDevType = DI8DEVTYPE_JOYSTICK;
        // SDL returns a negative count on error, so counts are clamped to 0.
        caps->dwAxes = DWORD(std::max(0, SDL_JoystickNumAxes(m_joystick)));
        caps->dwButtons = DWORD(std::max(0, SDL_JoystickNumButtons(m_joystick)));
        caps->dwPOVs = DWORD(std::max(0, SDL_JoystickNumHats(m_joystick)));
        return DI_OK;
    }

    // The checks run in this order: a missing format fails before a detached joystick, and a
    // detached joystick fails before a repeat Acquire. A repeat Acquire returns DI_NOEFFECT.
    HRESULT Acquire() override
    {
        if (!m_formatSet)
            return DIERR_INVALIDPARAM;
        if (!SDL_JoystickGetAttached(m_joystick))
            return DIERR_INPUTLOST;
        if (m_acquired)
            return DI_NOEFFECT;
        m_acquired = true;
        return DI_OK;
    }

    HRESULT Unacquire() override
    {
        if (!m_acquired)
            return DI_NOEFFECT;
        m_acquired = false;
        return DI_OK;
    }

    HRESULT Poll() override
    {
        if (!m_acquired)
            return DIERR_NOTACQUIRED;
        // This refreshes SDL's cached state for all open joysticks. A detach is reported here, but
        // unlike GetDeviceState it leaves the device acquired.
        SDL_JoystickUpdate();
        return SDL_JoystickGetAttached(m_joystick) ? DI_OK : DIERR_INPUTLOST;
    }

    HRESULT GetDeviceState(DWORD size, LPVOID data) override
    {
        if (!data || size != sizeof(DIJOYSTATE))
            return DIERR_INVALIDPARAM;
        if (!m_acquired)
            return DIERR_NOTACQUIRED;
        if (!SDL_JoystickGetAttached(m_joystick)) {
            // The device must be acquired again after a detach.
            m_acquired = false;
            return DIERR_INPUTLOST;
        }
        // Zero-filling the state leaves buttons beyond the joystick's count at 0.
        DIJOYSTATE state{};
        // SDL axes 0 to 7 fill X, Y, Z, Rx, Ry, Rz and the two sliders, in that order.
        LONG* axes[] = {&state.lX, &state.lY, &state.lZ, &state.lRx, &state.lRy, &state.lRz,
                        &state.rglSlider[0], &state.rglSlider[1]};
        for (int i = 0; i < 8; ++i)
            *axes[i] = AxisValue(m_joystick, i);
        for (int i = 0; i < 4; ++i)
            state.rgdwPOV[i] = i < SDL_JoystickNumHats(m_joystick) ? PovValue(SDL_JoystickGetHat(m_joystick, i))
                                                                   : 0xFFFFFFFFu;
        // At most 32 buttons are read. A negative count from SDL means none are read.
        const int buttons = std::min(32, SDL_JoystickNumButtons(m_joystick));
        for (int i = 0; i < buttons; ++i)
            state.rgbButtons[i] = SDL_JoystickGetButton(m_joystick, i) ? 0x80 : 0;
        // The values are whatever SDL last cached, for example at the last Poll. This call does
        // not refresh them.
        std::memcpy(data, &state, sizeof(state));
        return DI_OK;
    }

private:
    ~JoystickDevice() override { SDL_JoystickClose(m_joystick); }

    SDL_Joystick* m_joystick;
    bool m_formatSet = false;
    bool m_acquired = false;
};

class DirectInput : public CountedObject<IDirectInput8A> {
public:
    HRESULT EnumDevices(DWORD devClass, LPDIENUMDEVICESCALLBACKA callback, LPVOID ref, DWORD) override
    {
        if (!callback)
            return DIERR_INVALIDPARAM;
        // Other device classes enumerate nothing but still succeed. The flags argument is ignored.
        if (devClass != DI8DEVCLASS_GAMECTRL && devClass != DI8DEVCLASS_ALL)
            return DI_OK;
        SDL_JoystickUpdate();
        const int count = SDL_NumJoysticks();
        for (int i = 0; i < count; ++i) {
            DIDEVICEINSTANCEA instance{};
            instance.dwSize = sizeof(instance);
            // The product GUID is the same as the instance GUID.
            instance.guidInstance = InstanceGuid(SDL_JoystickGetDeviceInstanceID(i));
            instance.guidProduct = instance.guidInstance;
            instance.dwDevType = DI8DEVTYPE_JOYSTICK;
            const char* name = SDL_JoystickNameForIndex(i);
            // The name is cut to fit the 260-byte field, and a null name becomes "Joystick".
            std::snprintf(instance.tszProductName, sizeof(instance.tszProductName), "%s", name ? name : "Joystick");
            std::snprintf(instance.tszInstanceName, sizeof(instance.tszInstanceName), "%s", instance.tszProductName);
            // A callback returning DIENUM_STOP (0) ends the enumeration early.
            if (callback(&instance, ref) == DIENUM_STOP)
                break;
        }
        return DI_OK;
    }

    HRESULT CreateDevice(REFGUID guid, LPDIRECTINPUTDEVICE8A* device, IUnknown*) override
    {
        if (!device)
            return DIERR_INVALIDPARAM;
        *device = nullptr;
        if (!IsOurs(guid))
            return DIERR_DEVICENOTREG;
        const int count = SDL_NumJoysticks();
        for (int i = 0; i < count; ++i) {
            // The search matches on the instance id from the GUID, not on the device index,
            // because an index can change between enumeration and creation.
            if (uint32_t(SDL_JoystickGetDeviceInstanceID(i)) != guid.Data1)
                continue;
            SDL_Joystick* joystick = SDL_JoystickOpen(i);
            if (!joystick)
                return DIERR_DEVICENOTREG;
            *device = new JoystickDevice(joystick);
            return DI_OK;
        }
        return DIERR_DEVICENOTREG;
    }

private:
    ~DirectInput() override = default;
};

}

HRESULT DirectInput8Create(HINSTANCE, DWORD version, REFIID iid, LPVOID* out, IUnknown*)
{
    if (!out)
        return DIERR_INVALIDPARAM;
    *out = nullptr;
    // Versions below 0x0800 are rejected. Higher versions are accepted.
    if (version < DIRECTINPUT_VERSION)
        return DIERR_INVALIDPARAM;
    // The interface id is compared byte by byte.
    if (std::memcmp(&iid, &IID_IDirectInput8A, sizeof(GUID)) != 0)
        return DIERR_NOINTERFACE;
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
        return DIERR_NOTINITIALIZED;
    *out = static_cast<IDirectInput8A*>(new DirectInput());
    return DI_OK;
}
