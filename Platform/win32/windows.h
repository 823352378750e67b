#pragma once
// The Win32 services the engine calls, on SDL2 and the C++ standard library.
#include "wintypes.h"
#include <functional>
#include <string>

typedef struct HWND__* HWND;

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr int IDOK = 1;

// Writes caption and text to stderr (and to the installed sink) and returns IDOK at once:
// a run has no person at it to press the button.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// Hands the text to the installed debugger sink; without one it is dropped.
void OutputDebugStringA(LPCSTR text);

// Seams of the stand-in: a test records message boxes and debugger output instead of
// letting them go to stderr or nowhere. An empty function removes the sink.
using MessageBoxSink = std::function<void(const std::string& caption, const std::string& text, UINT type)>;
using DebugOutputSink = std::function<void(const std::string& text)>;
void SetMessageBoxSink(MessageBoxSink sink);
void SetDebugOutputSink(DebugOutputSink sink);
