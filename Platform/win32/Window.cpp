#include "SdlWindow.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <initializer_list>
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

namespace {

struct WindowClass {
    WNDPROC procedure = nullptr;
    HINSTANCE instance = nullptr;
};

// Everything runs on the program's one thread, as the engine does.
struct Win32State {
    std::map<std::string, WindowClass> classes;
    std::map<Uint32, std::unique_ptr<HWND__>> windows;  // by SDL window id
    std::deque<MSG> queue;
    bool quitPosted = false;
    int quitCode = 0;
    char moduleTag = 0;
};

// Never destroyed: objects with static lifetime (the engine singleton among them) still
// unregister their classes and destroy their windows at process exit.
Win32State& state()
{
    static Win32State* const s = new Win32State;
    return *s;
}

bool InitVideo()
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

HWND FindWindow(Uint32 sdlId)
{
    auto it = state().windows.find(sdlId);
    return it == state().windows.end() ? nullptr : it->second.get();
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

void Frame(DWORD style, LONG& left, LONG& top, LONG& right, LONG& bottom)
{
    if (!(style & WS_CAPTION))
        return;
    left = WINDOW_BORDER_SIZE;
    right = WINDOW_BORDER_SIZE;
    bottom = WINDOW_BORDER_SIZE;
    top = WINDOW_BORDER_SIZE + WINDOW_CAPTION_SIZE;
}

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
        HWND window = FindWindow(event.key.windowID);
        const WPARAM key = VirtualKey(event.key.keysym.sym);
        if (!window || !key)
            return;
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
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        Translate(event);
}

}

SDL_Window* GetSdlWindow(HWND window)
{
    return IsWindow(window) ? window->sdlWindow : nullptr;
}

SDL_GLContext GetSdlGlContext(HWND window)
{
    return IsWindow(window) ? window->glContext : nullptr;
}

HMODULE GetModuleHandleA(LPCSTR moduleName)
{
    // Only the program's own module is asked for; its handle is any stable non-null value.
    return moduleName ? nullptr : reinterpret_cast<HMODULE>(&state().moduleTag);
}

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass)
{
    if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc)
        return 0;
    auto& classes = state().classes;
    if (classes.count(windowClass->lpszClassName))
        return 0;
    classes[windowClass->lpszClassName] = WindowClass{windowClass->lpfnWndProc, windowClass->hInstance};
    return ATOM(classes.size());
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE)
{
    return className && state().classes.erase(className) ? TRUE : FALSE;
}

HGDIOBJ GetStockObject(int object)
{
    static char stock[8];
    return object >= 0 && object < 8 ? reinterpret_cast<HGDIOBJ>(&stock[object]) : nullptr;
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD)
{
    if (!rect)
        return FALSE;
    LONG left = 0, top = 0, right = 0, bottom = 0;
    Frame(style, left, top, right, bottom);
    rect->left -= left;
    rect->top -= top;
    rect->right += right;
    rect->bottom += bottom;
    return TRUE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND, HMENU, HINSTANCE, LPVOID)
{
    if (!className)
        return nullptr;
    auto cls = state().classes.find(className);
    if (cls == state().classes.end() || !InitVideo())
        return nullptr;

    LONG left = 0, top = 0, right = 0, bottom = 0;
    Frame(style, left, top, right, bottom);
    const int clientWidth = width - left - right;
    const int clientHeight = height - top - bottom;
    if (clientWidth <= 0 || clientHeight <= 0)
        return nullptr;

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The device keeps depth and stencil in its own framebuffer. It may draw a frame's colour
    // straight into the window where the window keeps alpha as the back buffer does; a
    // display without such a window gets one without alpha, into which the device copies.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (!(style & WS_CAPTION))
        flags |= SDL_WINDOW_BORDERLESS;
    SDL_Window* sdlWindow = nullptr;
    for (int alpha : {8, 0}) {
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, alpha);
        sdlWindow = SDL_CreateWindow(windowName ? windowName : "", x + left, y + top, clientWidth, clientHeight, flags);
        if (sdlWindow)
            break;
    }
    if (!sdlWindow) {
        std::fprintf(stderr, "SDL window: %s\n", SDL_GetError());
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
    if (!context) {
        std::fprintf(stderr, "GL context: %s\n", SDL_GetError());
        SDL_DestroyWindow(sdlWindow);
        return nullptr;
    }

    auto window = std::make_unique<HWND__>();
    window->sdlWindow = sdlWindow;
    window->glContext = context;
    window->procedure = cls->second.procedure;
    window->style = style;
    window->exStyle = exStyle;
    HWND handle = window.get();
    state().windows[SDL_GetWindowID(sdlWindow)] = std::move(window);
    if (style & WS_VISIBLE)
        ShowWindow(handle, SW_SHOW);
    return handle;
}

BOOL DestroyWindow(HWND window)
{
    if (!IsWindow(window) || window->destroyed)
        return FALSE;
    window->destroyed = true;
    SDL_HideWindow(window->sdlWindow);
    if (window->procedure)
        window->procedure(window, WM_DESTROY, 0, 0);
    return TRUE;
}

BOOL ShowWindow(HWND window, int command)
{
    if (!IsWindow(window))
        return FALSE;
    const bool wasVisible = (SDL_GetWindowFlags(window->sdlWindow) & SDL_WINDOW_SHOWN) != 0;
    if (command == SW_HIDE) {
        SDL_HideWindow(window->sdlWindow);
    } else if (!window->destroyed) {
        SDL_ShowWindow(window->sdlWindow);
        SDL_RaiseWindow(window->sdlWindow);
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND window)
{
    return IsWindow(window) ? TRUE : FALSE;
}

BOOL SetWindowTextA(HWND window, LPCSTR text)
{
    if (!IsWindow(window))
        return FALSE;
    SDL_SetWindowTitle(window->sdlWindow, text ? text : "");
    return TRUE;
}

BOOL GetClientRect(HWND window, LPRECT rect)
{
    if (!IsWindow(window) || !rect)
        return FALSE;
    int width = 0, height = 0;
    SDL_GetWindowSize(window->sdlWindow, &width, &height);
    *rect = RECT{0, 0, width, height};
    return TRUE;
}

BOOL GetWindowRect(HWND window, LPRECT rect)
{
    if (!IsWindow(window) || !rect)
        return FALSE;
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(window->sdlWindow, &x, &y);
    SDL_GetWindowSize(window->sdlWindow, &width, &height);
    *rect = RECT{x, y, x + width, y + height};
    LONG left = 0, top = 0, right = 0, bottom = 0;
    Frame(window->style, left, top, right, bottom);
    rect->left -= left;
    rect->top -= top;
    rect->right += right;
    rect->bottom += bottom;
    return TRUE;
}

LONG GetWindowLongA(HWND window, int index)
{
    if (!IsWindow(window))
        return 0;
    if (index == GWL_STYLE)
        return LONG(window->style);
    if (index == GWL_EXSTYLE)
        return LONG(window->exStyle);
    return 0;
}

HDC GetDC(HWND window)
{
    return IsWindow(window) ? reinterpret_cast<HDC>(window) : nullptr;
}

int ReleaseDC(HWND, HDC dc)
{
    return dc ? 1 : 0;
}

BOOL TextOutA(HDC dc, int, int, LPCSTR text, int length)
{
    return dc && (text || length == 0) ? TRUE : FALSE;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    static HCURSOR current = nullptr;
    HCURSOR previous = current;
    current = cursor;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowCursor(cursor ? SDL_ENABLE : SDL_DISABLE);
    return previous;
}

BOOL PeekMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (!message)
        return FALSE;
    PumpEvents();
    auto& queue = state().queue;
    const bool anyMessage = filterMin == 0 && filterMax == 0;
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (window && it->hwnd != window)
            continue;
        if (!anyMessage && (it->message < filterMin || it->message > filterMax))
            continue;
        *message = *it;
        if (removeFlags & PM_REMOVE)
            queue.erase(it);
        return TRUE;
    }
    if (state().quitPosted && (anyMessage || (WM_QUIT >= filterMin && WM_QUIT <= filterMax))) {
        MSG quit{};
        quit.message = WM_QUIT;
        quit.wParam = WPARAM(intptr_t(state().quitCode));
        quit.time = SDL_GetTicks();
        *message = quit;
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
    if (!message || !IsWindow(message->hwnd) || !message->hwnd->procedure)
        return 0;
    return message->hwnd->procedure(message->hwnd, message->message, message->wParam, message->lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window && !IsWindow(window))
        return FALSE;
    Post(window, message, wParam, lParam);
    return TRUE;
}

void PostQuitMessage(int exitCode)
{
    state().quitPosted = true;
    state().quitCode = exitCode;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM)
{
    if (message == WM_CLOSE)
        DestroyWindow(window);
    return 0;
}
