/*
 * Keeps keyboards, joysticks and mice in separate lists of raw pointers that its destructor
 * deletes, and leaves enumerateDevices and update to a derived manager. Callers read the lists
 * through const iterators or getJoysticks. They install a single listener, which replaces any
 * earlier one.
 */
#pragma once
// Owns the input devices, polls them and hands their events to one listener.
// Owned and deleted by the engine singleton.
#include "V3D_InputListener.h"
#include "V3D_Ptr.h"

#include <list>

namespace Vantor3D {

class InputDeviceBase;

class InputManagerBase {
public:
    // Each device is owned by this manager and deleted in its destructor, so a device must appear
    // in only one list, once.
    typedef std::list<InputDeviceBase*> Devices;

    InputManagerBase() = default;
    InputManagerBase(const InputManagerBase&) = delete;
    InputManagerBase& operator=(const InputManagerBase&) = delete;
    virtual ~InputManagerBase();

    virtual void enumerateDevices() = 0;
    virtual void update(float time) = 0;

    // Replaces any earlier listener; the manager holds only one.
    void setListener(Ptr<InputListener> listener) { m_listener = listener; }
    Ptr<InputListener> getListener() const { return m_listener; }

    Devices::const_iterator keyboardsBegin() const { return m_keyboards.begin(); }
    Devices::const_iterator keyboardsEnd() const { return m_keyboards.end(); }
    Devices::const_iterator joysticksBegin() const { return m_joysticks.begin(); }
    Devices::const_iterator joysticksEnd() const { return m_joysticks.end(); }
    Devices::const_iterator mousesBegin() const { return m_mouses.begin(); }
    Devices::const_iterator mousesEnd() const { return m_mouses.end(); }
    const Devices& getJoysticks() const { return m_joysticks; }

protected:
    Devices m_keyboards;
    Devices m_joysticks;
    Devices m_mouses;
    Ptr<InputListener> m_listener;
};

}
