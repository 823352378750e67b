/*
 * Provides window classes and windows on SDL. RegisterClassExA stores a procedure under the class
 * name, and CreateWindowExA looks it up and starts video. It then makes a hidden SDL window with
 * its GL context and files the handle under the SDL window id, where IsWindow and the message
 * functions find it. The frame exists only in arithmetic: the SDL window is the client area, and
 * window rectangles are widened by the border and caption sizes. Failures set the last error with
 * text for FormatMessageA.
 */
#include "LastError.h"
#include "SdlVideo.h"
#include "WindowState.h"

#include <cstdio>
#include <initializer_list>

using WindowState::IsWindow;
using WindowState::state;

namespace {

bool InitVideo()
{
    if (StartSdlVideo())
        return true;
    std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
    // The text names the DISPLAY tried, for FormatMessageA after CreateWindowExA fails.
    SetLastErrorText(ERROR_NO_DISPLAY, NoDisplayReason());
    return false;
}

// Reported on stderr as well, as a failure of SDL always was.
void FailWithSdlError(const char* what)
{
    const std::string text = std::string(what) + ": " + SDL_GetError();
    std::fprintf(stderr, "%s\n", text.c_str());
    SetLastErrorText(ERROR_NO_GL_WINDOW, text);
}

// Fills in the frame widths a caption style implies and otherwise leaves the caller's zeros; e.g.
// WS_OVERLAPPEDWINDOW gives 1 on left, right and bottom and 21 on top.
void Frame(DWORD style, LONG& left, LONG& top, LONG& right, LONG& bottom)
{
    if (!(style & WS_CAPTION))
        return;
    left = WINDOW_BORDER_SIZE;
    right = WINDOW_BORDER_SIZE;
    bottom = WINDOW_BORDER_SIZE;
    top = WINDOW_BORDER_SIZE + WINDOW_CAPTION_SIZE;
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
    // A name already registered fails with 0 and keeps the first class's procedure.
    if (classes.count(windowClass->lpszClassName))
        return 0;
    classes[windowClass->lpszClassName] = WindowClass{windowClass->lpfnWndProc, windowClass->hInstance};
    // The atom is the class count after adding, so the first class gets 1 and success never
    // returns 0.
    return ATOM(classes.size());
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE)
{
    return className && state().classes.erase(className) ? TRUE : FALSE;
}

HGDIOBJ GetStockObject(int object)
{
    // Each stock index from 0 to 7 is a distinct address in one static array, so BLACK_BRUSH (4)
    // gets a stable non-null handle.
    static char stock[8];
    return object >= 0 && object < 8 ? reinterpret_cast<HGDIOBJ>(&stock[object]) : nullptr;
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD)
{
    if (!rect)
        return FALSE;
    LONG left = 0, top = 0, right = 0, bottom = 0;
    Frame(style, left, top, right, bottom);
    // E.g. a client rect 0,0,640,480 with a caption style becomes -1,-21,641,481.
    rect->left -= left;
    rect->top -= top;
    rect->right += right;
    rect->bottom += bottom;
    return TRUE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND, HMENU, HINSTANCE, LPVOID)
{
    if (!className) {
        SetLastErrorText(ERROR_INVALID_PARAMETER, "No window class given");
        return nullptr;
    }
    auto cls = state().classes.find(className);
    if (cls == state().classes.end()) {
        SetLastErrorText(ERROR_CANNOT_FIND_WND_CLASS, std::string("Cannot find window class ") + className);
        return nullptr;
    }
    // Class lookup comes first, so a missing class is reported even without a display.
    if (!InitVideo())
        return nullptr;

    LONG left = 0, top = 0, right = 0, bottom = 0;
    Frame(style, left, top, right, bottom);
    // The width and height given are the outer size; e.g. 642 by 502 with a caption leaves 640 by
    // 480, the reverse of AdjustWindowRectEx.
    const int clientWidth = width - left - right;
    const int clientHeight = height - top - bottom;
    if (clientWidth <= 0 || clientHeight <= 0) {
        SetLastErrorText(ERROR_INVALID_PARAMETER, "Empty client area: " + std::to_string(clientWidth) + "x" +
                                                      std::to_string(clientHeight));
        return nullptr;
    }

    // These attributes are read when the window and context are created, so they must be set
    // first.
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
    // Tries an 8-bit alpha channel first and falls back to none; the attribute keeps the last
    // value tried.
    for (int alpha : {8, 0}) {
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, alpha);
        sdlWindow = SDL_CreateWindow(windowName ? windowName : "", x + left, y + top, clientWidth, clientHeight, flags);
        if (sdlWindow)
            break;
    }
    if (!sdlWindow) {
        FailWithSdlError("SDL window");
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
    if (!context) {
        FailWithSdlError("GL context");
        // No handle owns the SDL window yet, so it is destroyed here.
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
    // The map takes ownership, and the handle stays valid while its entry lives.
    state().windows[SDL_GetWindowID(sdlWindow)] = std::move(window);
    // The window was created hidden, so WS_VISIBLE goes through the same ShowWindow path as a
    // later show.
    if (style & WS_VISIBLE)
        ShowWindow(handle, SW_SHOW);
    return handle;
}

BOOL DestroyWindow(HWND window)
{
    if (!IsWindow(window) || window->destroyed)
        return FALSE;
    // Marked before the procedure runs, so a DestroyWindow from inside WM_DESTROY is refused; the
    // map entry stays, so IsWindow still accepts the handle.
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
    // Returns the previous visibility; a destroyed window can still be hidden but is never shown
    // again.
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
    // The SDL window size is the client area itself, so the rectangle carries no frame.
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
    // Widened by the same frame as AdjustWindowRectEx, from the style saved at creation.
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
    // The window handle serves as its own device context, so any live window gives a non-null DC.
    return IsWindow(window) ? reinterpret_cast<HDC>(window) : nullptr;
}

int ReleaseDC(HWND, HDC dc)
{
    return dc ? 1 : 0;
}

// Draws nothing (the GL back buffer owns the client area), so it must not report success.
BOOL TextOutA(HDC, int, int, LPCSTR, int)
{
    return FALSE;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    // Only null versus non-null reaches SDL; the previous handle is returned as given even before
    // video starts.
    static HCURSOR current = nullptr;
    HCURSOR previous = current;
    current = cursor;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowCursor(cursor ? SDL_ENABLE : SDL_DISABLE);
    return previous;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM)
{
    // A repeated WM_CLOSE finds the window already destroyed, and DestroyWindow refuses it.
    if (message == WM_CLOSE)
        DestroyWindow(window);
    return 0;
}
