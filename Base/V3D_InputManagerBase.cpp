/*
 * Destroys a manager's devices: each keyboard, joystick and mouse pointer in the three lists is
 * deleted, and then the listener handle is released.
 */
#include "V3D_InputManagerBase.h"

#include "V3D_DeletePointer.h"
#include "V3D_InputDeviceBase.h"

#include <algorithm>

namespace Vantor3D {

InputManagerBase::~InputManagerBase()
{
    std::for_each(m_keyboards.begin(), m_keyboards.end(), DeletePointer<InputDeviceBase>);
    std::for_each(m_joysticks.begin(), m_joysticks.end(), DeletePointer<InputDeviceBase>);
    std::for_each(m_mouses.begin(), m_mouses.end(), DeletePointer<InputDeviceBase>);
    m_listener = Ptr<InputListener>();
}

}
