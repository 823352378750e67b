/*
 * Writes a short text form of an input event to the debugger output, for tracing.
 */
#include "V3D_PrintInputEvent.h"

#include "windows.h"

#include <sstream>
#include <string>

namespace Vantor3D {

void PrintAxisName(int32_t index)
{
    static const char* const names[] = {"X-Axis", "Y-Axis", "Z-Axis"};
    // Indices outside 0..2 print no name.
    if (index >= 0 && index < 3)
        OutputDebugStringA(names[index]);
}

void PrintInputEvent(const InputEvent& event)
{
    // Indexed by event type, so its order must match the types from INPUTEVENT_NONE through
    // INPUTEVENT_MOUSEUP.
    static const char* const plain[] = {"NONE\n", "KEYDOWN\n", "KEYUP\n", "MOUSEMOVE\n", "MOUSEDOWN\n", "MOUSEUP\n"};
    if (event.type >= INPUTEVENT_NONE && event.type <= INPUTEVENT_MOUSEUP) {
        OutputDebugStringA(plain[event.type]);
    } else if (event.type == INPUTEVENT_JOYMOVE) {
        // Joystick moves print the axis name, then its normalized value.
        OutputDebugStringA("JOYMOVE: ");
        PrintAxisName(event.index);
        std::ostringstream value;
        value << event.value << "\n";
        OutputDebugStringA(value.str().c_str());
    } else if (event.type == INPUTEVENT_JOYDOWN) {
        OutputDebugStringA(("JOYDOWN: Button " + std::to_string(event.index) + "\n").c_str());
    } else if (event.type == INPUTEVENT_JOYUP) {
        OutputDebugStringA("JOYUP");
    }
}

}
