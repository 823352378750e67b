/*
 * Declares the subset of DirectInput 8 that the SDL-backed implementation provides: GUIDs, device
 * classes and types, result codes, the device instance, capability and joystick state records, and
 * the two reference-counted interfaces. Only the game-controller and all-device classes ever
 * enumerate anything.
 */
#pragma once
// The DirectInput 8 operations the engine calls, on SDL2 joysticks. Every SDL joystick is
// offered as a game controller of joystick type; keyboards and mice are not enumerated.
#include "wintypes.h"

// This layout is 16 bytes with no padding, which the byte-wise interface id comparison relies on.
struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
typedef const GUID& REFGUID;
typedef const GUID& REFIID;

extern const GUID IID_IDirectInput8A;

constexpr DWORD DIRECTINPUT_VERSION = 0x0800;

constexpr DWORD DI8DEVCLASS_ALL = 0;
constexpr DWORD DI8DEVCLASS_DEVICE = 1;
constexpr DWORD DI8DEVCLASS_POINTER = 2;
constexpr DWORD DI8DEVCLASS_KEYBOARD = 3;
constexpr DWORD DI8DEVCLASS_GAMECTRL = 4;

constexpr DWORD DI8DEVTYPE_MOUSE = 0x12;
constexpr DWORD DI8DEVTYPE_KEYBOARD = 0x13;
constexpr DWORD DI8DEVTYPE_JOYSTICK = 0x14;
// The device type is the low byte of dwDevType. For example, 0x14 gives DI8DEVTYPE_JOYSTICK.
inline DWORD GET_DIDEVICE_TYPE(DWORD devType) { return devType & 0xFF; }

// EnumDevices accepts these flags but ignores them.
constexpr DWORD DIEDFL_ALLDEVICES = 0;
constexpr DWORD DIEDFL_ATTACHEDONLY = 1;

// These are the return values of the enumeration callback. Only DIENUM_STOP ends the loop early.
constexpr BOOL DIENUM_STOP = 0;
constexpr BOOL DIENUM_CONTINUE = 1;

constexpr HRESULT DI_OK = S_OK;
// This is a success code, returned when Acquire or Unacquire finds nothing to change.
constexpr HRESULT DI_NOEFFECT = S_FALSE;
constexpr HRESULT DIERR_INVALIDPARAM = E_INVALIDARG;
constexpr HRESULT DIERR_NOINTERFACE = E_NOINTERFACE;
constexpr HRESULT DIERR_NOTACQUIRED = HRESULT(int32_t(0x8007000Cu));
constexpr HRESULT DIERR_INPUTLOST = HRESULT(int32_t(0x8007001Eu));
constexpr HRESULT DIERR_DEVICENOTREG = HRESULT(int32_t(0x80040154u));
constexpr HRESULT DIERR_NOTINITIALIZED = HRESULT(int32_t(0x80070015u));

struct DIDEVICEINSTANCEA {
    DWORD dwSize;
    GUID guidInstance;
    GUID guidProduct;
    DWORD dwDevType;
    // Both names are NUL-terminated and cut to fit these buffers.
    char tszInstanceName[260];
    char tszProductName[260];
};
typedef const DIDEVICEINSTANCEA* LPCDIDEVICEINSTANCEA;
typedef BOOL (*LPDIENUMDEVICESCALLBACKA)(LPCDIDEVICEINSTANCEA instance, LPVOID ref);

// 44 bytes: the size callers put in dwSize.
struct DIDEVCAPS {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwDevType;
    DWORD dwAxes;
    DWORD dwButtons;
    DWORD dwPOVs;
    DWORD dwReserved[5];
};

// Axes in 0..65535 with 32768 at rest; POVs in hundredths of a degree, 0xFFFFFFFF centred;
// buttons 0x80 while held.
struct DIJOYSTATE {
    LONG lX;
    LONG lY;
    LONG lZ;
    LONG lRx;
    LONG lRy;
    LONG lRz;
    LONG rglSlider[2];
    DWORD rgdwPOV[4];
    BYTE rgbButtons[32];
};

// Only the data size is checked. No object list is carried.
struct DIDATAFORMAT {
    DWORD dwSize;
    DWORD dwDataSize;
};
extern const DIDATAFORMAT c_dfDIJoystick;

// IUnknown is only forward-declared, and the outer arguments are ignored.
struct IUnknown;

struct IDirectInputDevice8A {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT SetDataFormat(const DIDATAFORMAT* format) = 0;
    virtual HRESULT GetCapabilities(DIDEVCAPS* caps) = 0;
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    virtual HRESULT Poll() = 0;
    virtual HRESULT GetDeviceState(DWORD size, LPVOID data) = 0;

protected:
    virtual ~IDirectInputDevice8A() = default;
};
typedef IDirectInputDevice8A IDirectInputDevice8;
typedef IDirectInputDevice8A* LPDIRECTINPUTDEVICE8A;

struct IDirectInput8A {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT EnumDevices(DWORD devClass, LPDIENUMDEVICESCALLBACKA callback, LPVOID ref, DWORD flags) = 0;
    virtual HRESULT CreateDevice(REFGUID instance, LPDIRECTINPUTDEVICE8A* device, IUnknown* outer) = 0;

protected:
    virtual ~IDirectInput8A() = default;
};
typedef IDirectInput8A IDirectInput8;
typedef IDirectInput8A* LPDIRECTINPUT8A;

HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, REFIID iid, LPVOID* out, IUnknown* outer);
