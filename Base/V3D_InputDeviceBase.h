/*
 * Holds a device's id, name, fixed counts of buttons, axes and POV controls, and an active flag.
 * acquire and unacquire are left to the concrete device, and update lets it append events to a
 * list that the caller supplies.
 */
#pragma once
// One input device of an input manager, which owns it.
#include "V3D_InputEvent.h"

#include <list>
#include <string>

namespace Vantor3D {

class InputManagerBase;

class InputDeviceBase {
public:
    typedef std::list<InputEvent> Events;

    // Devices start inactive; nothing in this class sets m_active, so a derived device must.
    InputDeviceBase(InputManagerBase* manager, int id, int numButtons, int numAxes, int numPOVs)
        : m_manager(manager), m_id(id), m_numButtons(numButtons), m_numAxes(numAxes), m_numPOVs(numPOVs),
          m_active(false)
    {
    }
    // Not copyable: the manager owns each device and deletes it through a single pointer.
    InputDeviceBase(const InputDeviceBase&) = delete;
    InputDeviceBase& operator=(const InputDeviceBase&) = delete;
    virtual ~InputDeviceBase() = default;

    virtual void acquire() = 0;
    virtual void unacquire() = 0;
    // Appends this device's events since the last update.
    virtual void update(Events&) {}

    void setName(const std::string& name) { m_name = name; }
    std::string getName() const { return m_name; }
    bool isActive() const { return m_active; }
    InputManagerBase* getManager() const { return m_manager; }
    int getId() const { return m_id; }
    int getNumButtons() const { return m_numButtons; }
    int getNumAxes() const { return m_numAxes; }
    int getNumPOVs() const { return m_numPOVs; }

protected:
    // The owning manager, which the device never deletes.
    InputManagerBase* m_manager;
    int m_id;
    int m_numButtons;
    int m_numAxes;
    int m_numPOVs;
    std::string m_name;
    bool m_active;
};

}
