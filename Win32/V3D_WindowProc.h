#pragma once
// The render window's procedure: Escape and closing end the message loop, F1 asks the
// renderer for a screenshot.
#include "windows.h"

namespace Vantor3D {

LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}
