#pragma once
// The Win32 services the engine calls, on SDL2 and the C++ standard library.
#include "wintypes.h"
#include <cstdarg>
#include <functional>
#include <string>


typedef LRESULT (*WNDPROC)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
#define CALLBACK
#define WINAPI

struct WNDCLASSEXA {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
typedef MSG* LPMSG;

// Messages.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;

// Virtual keys the engine listens to, and the common ones a keyboard sends besides.
constexpr WPARAM VK_BACK = 0x08;
constexpr WPARAM VK_TAB = 0x09;
constexpr WPARAM VK_RETURN = 0x0D;
constexpr WPARAM VK_ESCAPE = 0x1B;
constexpr WPARAM VK_SPACE = 0x20;
constexpr WPARAM VK_LEFT = 0x25;
constexpr WPARAM VK_UP = 0x26;
constexpr WPARAM VK_RIGHT = 0x27;
constexpr WPARAM VK_DOWN = 0x28;
constexpr WPARAM VK_F1 = 0x70;  // VK_F1 + n is F(n + 1), up to F12

// Peek flags.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;

constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;

constexpr int BLACK_BRUSH = 4;

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr int IDOK = 1;

// Module and window class. The window procedure of a class gets every message that
// DispatchMessageA hands on for a window of the class.
HMODULE GetModuleHandleA(LPCSTR moduleName);
ATOM RegisterClassExA(const WNDCLASSEXA* windowClass);
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);
HGDIOBJ GetStockObject(int object);

// Windows are SDL windows with an OpenGL 4.5 core context. The frame is our own: a caption
// style adds a border of BORDER_SIZE on every side and a caption bar of CAPTION_SIZE on top.
// Without a display CreateWindowExA fails and its last error says so: SDL's drivers that show
// nothing serve only when SDL_VIDEODRIVER names them.
constexpr LONG WINDOW_BORDER_SIZE = 1;
constexpr LONG WINDOW_CAPTION_SIZE = 20;
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
// Sends WM_DESTROY and hides the window; its GL surface stays until the process ends.
BOOL DestroyWindow(HWND window);
BOOL ShowWindow(HWND window, int command);
BOOL UpdateWindow(HWND window);
BOOL SetWindowTextA(HWND window, LPCSTR text);
BOOL GetWindowRect(HWND window, LPRECT rect);
BOOL GetClientRect(HWND window, LPRECT rect);
LONG GetWindowLongA(HWND window, int index);

// Text on the client area is not drawn: the GL back buffer covers it every frame. TextOutA
// therefore always fails, so no caller takes the text for shown.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length);

// Null hides the mouse cursor over the windows; any other cursor shows it.
HCURSOR SetCursor(HCURSOR cursor);

// The message queue of the program's one thread. PeekMessageA never blocks: it turns waiting
// SDL events into messages (keys as WM_KEYDOWN / WM_KEYUP, repeats included, closing as
// WM_CLOSE) and takes the oldest; WM_QUIT comes when no other message waits.
BOOL PeekMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessageA(const MSG* message);
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// WM_CLOSE destroys the window; every other message is left alone.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The monotonic clock in nanoseconds.
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);

// Writes caption and text to stderr (and to the installed sink) and returns IDOK at once:
// a run has no person at it to press the button.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// The program's entry; the stand-in's main calls it with this module, no previous instance,
// an empty command line and SW_SHOW, and exits with its result.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand);

// The thread's last error: a function that fails says why. FormatMessageA gives the text of
// the last error the stand-in set, with its particulars (such as the display that could not be
// opened), cut to the buffer; for any other code it gives nothing and returns 0.
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;
DWORD GetLastError();
void SetLastError(DWORD code);
DWORD FormatMessageA(DWORD flags, const void* source, DWORD messageId, DWORD languageId, LPSTR buffer, DWORD size,
                     va_list* arguments);

// Hands the text to the installed debugger sink; without one it is dropped.
void OutputDebugStringA(LPCSTR text);

// Seams of the stand-in: a test records message boxes and debugger output instead of
// letting them go to stderr or nowhere. An empty function removes the sink.
using MessageBoxSink = std::function<void(const std::string& caption, const std::string& text, UINT type)>;
using DebugOutputSink = std::function<void(const std::string& text)>;
void SetMessageBoxSink(MessageBoxSink sink);
void SetDebugOutputSink(DebugOutputSink sink);
// A test drives the performance counter (ticks of the nanosecond frequency) with its own clock.
using CounterSource = std::function<LONGLONG()>;
void SetCounterSource(CounterSource source);
