#pragma once
// Debug printers of input events to the debugger.
#include "V3D_InputEvent.h"

namespace Vantor3D {

void PrintInputEvent(const InputEvent& event);
void PrintAxisName(int32_t index);

}
