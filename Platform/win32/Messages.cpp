/*
 * Builds the thread's message queue from SDL events. Each PeekMessageA first drains SDL's pending
 * events into queued MSGs: keys go through a virtual-key table and closes become WM_CLOSE. It then
 * hands back the oldest message that passes the window and range filters. PostMessageA and
 * PostQuitMessage feed the same shared state, but quit is a flag rather than a queued message, so
 * it comes out only when nothing matching is queued. DispatchMessageA calls the procedure copied
 * onto the window from its class at creation.
 */
#include "WindowState.h"

using WindowState::FindWindow;
using WindowState::IsWindow;
using WindowState::KeyWindow;
using WindowState::state;

namespace {

// SDL's letter and digit keycodes are contiguous, so they map onto uppercase ASCII; e.g. SDLK_c
// gives 'A' + 2 = 'C'. Keys not listed give 0, which Translate drops.
WPARAM VirtualKey(SDL_Keycode key)
{
    if (key >= SDLK_a && key <= SDLK_z)
        return WPARAM('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return WPARAM('0' + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return VK_F1 + WPARAM(key - SDLK_F1);
    switch (key) {
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_RETURN: return VK_RETURN;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    default: return 0;
    }
}

void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG msg{};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = SDL_GetTicks();
    state().queue.push_back(msg);
}

// One WM_CLOSE at a time per window, however many ways the close was asked for.
void PostClose(HWND window)
{
    // A destroyed window gets no further WM_CLOSE, so its close cannot reach DestroyWindow again.
    if (!window || window->destroyed)
        return;
    for (const MSG& queued : state().queue)
        if (queued.hwnd == window && queued.message == WM_CLOSE)
            return;
    Post(window, WM_CLOSE, 0, 0);
}

// Key messages carry the repeat count 1 in bits 0-15 and, for repeats and releases, the
// previous key state in bit 30; releases also set bit 31.
void Translate(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        HWND window = KeyWindow(event.key.windowID);
        const WPARAM key = VirtualKey(event.key.keysym.sym);
        // Events for no known window, or for keys without a virtual key, are dropped rather than
        // queued.
        if (!window || !key)
            return;
        // The scancode goes in bits 16-23; e.g. a first press of scancode 4 gives 1 | 0x40000 =
        // 0x40001, and its release adds bits 30 and 31 to give 0xC0040001.
        LPARAM lParam = 1 | (LPARAM(event.key.keysym.scancode & 0xFF) << 16);
        if (event.type == SDL_KEYUP)
            lParam |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
        else if (event.key.repeat)
            lParam |= LPARAM(1) << 30;
        Post(window, event.type == SDL_KEYDOWN ? WM_KEYDOWN : WM_KEYUP, key, lParam);
        return;
    }
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            PostClose(FindWindow(event.window.windowID));
        return;
    case SDL_QUIT:
        // An interrupt or the last window's close: every window is asked to close.
        for (auto& entry : state().windows)
            PostClose(entry.second.get());
        return;
    default:
        return;
    }
}

void PumpEvents()
{
    // Before video has started there is nothing to poll, so only posted messages are served.
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        Translate(event);
}

}

BOOL PeekMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (!message)
        return FALSE;
    PumpEvents();
    auto& queue = state().queue;
    // Both filters at zero means every message; otherwise the range is inclusive at both ends.
    const bool anyMessage = filterMin == 0 && filterMax == 0;
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (window && it->hwnd != window)
            continue;
        if (!anyMessage && (it->message < filterMin || it->message > filterMax))
            continue;
        *message = *it;
        // The function returns right after the erase, so the invalidated iterator is never
        // advanced.
        if (removeFlags & PM_REMOVE)
            queue.erase(it);
        return TRUE;
    }
    if (state().quitPosted && (anyMessage || (WM_QUIT >= filterMin && WM_QUIT <= filterMax))) {
        MSG quit{};
        quit.message = WM_QUIT;
        // The exit code travels in wParam; e.g. PostQuitMessage(3) gives wParam 3.
        quit.wParam = WPARAM(intptr_t(state().quitCode));
        quit.time = SDL_GetTicks();
        *message = quit;
        // Without PM_REMOVE the flag stays set, so each later peek yields the same WM_QUIT again.
        if (removeFlags & PM_REMOVE)
            state().quitPosted = false;
        return TRUE;
    }
    return FALSE;
}

BOOL TranslateMessage(const MSG* message)
{
    // Character messages are not used; nothing to add to the queue.
    return message && (message->message == WM_KEYDOWN || message->message == WM_KEYUP) ? TRUE : FALSE;
}

LRESULT DispatchMessageA(const MSG* message)
{
    // A destroyed window stays in the windows map, so its procedure still receives messages queued
    // for it.
    if (!message || !IsWindow(message->hwnd) || !message->hwnd->procedure)
        return 0;
    return message->hwnd->procedure(message->hwnd, message->message, message->wParam, message->lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A null window is accepted and queues a message with no target, which only a PeekMessageA
    // without a window filter returns.
    if (window && !IsWindow(window))
        return FALSE;
    Post(window, message, wParam, lParam);
    return TRUE;
}

void PostQuitMessage(int exitCode)
{
    // A second call before the quit is taken overwrites the code.
    state().quitPosted = true;
    state().quitCode = exitCode;
}
