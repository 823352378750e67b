#pragma once
// What the Direct3D 9 stand-in needs of a window: its SDL window and GL context.
#include "windows.h"

#include <SDL.h>

// Null for a handle that is not a window.
SDL_Window* GetSdlWindow(HWND window);
SDL_GLContext GetSdlGlContext(HWND window);
