#include "WindowState.h"

namespace WindowState {

// Never destroyed: objects with static lifetime (the engine singleton among them) still
// unregister their classes and destroy their windows at process exit.
Win32State& state()
{
    static Win32State* const s = new Win32State;
    return *s;
}

HWND FindWindow(Uint32 sdlId)
{
    auto it = state().windows.find(sdlId);
    return it == state().windows.end() ? nullptr : it->second.get();
}

// SDL names no window (id 0) while none holds its keyboard focus, as on an X server without a
// window manager; the thread's only window is meant.
HWND KeyWindow(Uint32 sdlId)
{
    if (sdlId != 0)
        return FindWindow(sdlId);
    HWND only = nullptr;
    for (auto& entry : state().windows) {
        if (entry.second->destroyed)
            continue;
        if (only)
            return nullptr;
        only = entry.second.get();
    }
    return only;
}

bool IsWindow(HWND window)
{
    if (!window)
        return false;
    for (auto& entry : state().windows)
        if (entry.second.get() == window)
            return true;
    return false;
}

}
