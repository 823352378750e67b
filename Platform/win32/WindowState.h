#pragma once
// What the window and message functions share: the registered classes, the windows by SDL
// window id and the thread's message queue. Everything runs on the program's one thread.
#include "SdlWindow.h"

#include <deque>
#include <map>
#include <memory>
#include <string>

struct HWND__ {
    SDL_Window* sdlWindow = nullptr;
    SDL_GLContext glContext = nullptr;
    WNDPROC procedure = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    bool destroyed = false;
};

struct WindowClass {
    WNDPROC procedure = nullptr;
    HINSTANCE instance = nullptr;
};

struct Win32State {
    std::map<std::string, WindowClass> classes;
    std::map<Uint32, std::unique_ptr<HWND__>> windows;  // by SDL window id
    std::deque<MSG> queue;
    bool quitPosted = false;
    int quitCode = 0;
    char moduleTag = 0;
};

namespace WindowState {

Win32State& state();
HWND FindWindow(Uint32 sdlId);
// The window a key event of SDL window sdlId goes to.
HWND KeyWindow(Uint32 sdlId);
bool IsWindow(HWND window);

}
