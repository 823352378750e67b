#pragma once
// One input event, kept in lists by value. Only the joystick types are produced.
#include <cstdint>

namespace Vantor3D {

enum InputEventType : int32_t {
    INPUTEVENT_NONE = 0,
    INPUTEVENT_KEYDOWN = 1,
    INPUTEVENT_KEYUP = 2,
    INPUTEVENT_MOUSEMOVE = 3,
    INPUTEVENT_MOUSEDOWN = 4,
    INPUTEVENT_MOUSEUP = 5,
    INPUTEVENT_JOYMOVE = 6,
    INPUTEVENT_JOYDOWN = 7,
    INPUTEVENT_JOYUP = 8,
};

struct InputEvent {
    int32_t type = INPUTEVENT_NONE;
    // Axis 0 X, 1 Y, 2 Z for moves; button 0-31 for presses and releases.
    int32_t index = 0;
    // Axis position in [-1, 1); meaningless for buttons.
    float value = 0;
    // Filled by no device.
    int32_t reserved[3] = {0, 0, 0};
};

}
