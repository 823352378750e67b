/*
 * Escape and window destruction post a quit with code 0, F1 asks the current renderer, if there is
 * one, for a screenshot, and every message still reaches DefWindowProcA.
 */
#include "V3D_WindowProc.h"

#include "V3D_EngineBase.h"
#include "V3D_RendererBase.h"

namespace Vantor3D {

LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
    } else if (message == WM_KEYDOWN) {
        if (wParam == VK_ESCAPE)
            PostQuitMessage(0);
        else if (wParam == VK_F1) {
            if (RendererBase* renderer = GetRenderer())
                renderer->requestScreenshot();
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}
