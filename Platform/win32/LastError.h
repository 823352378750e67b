#pragma once
// How the stand-in's functions say why they failed: a code and the text FormatMessageA gives
// for it, with the particulars of this failure.
#include "windows.h"

#include <string>

constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
// Codes of our own; bit 29 keeps them apart from the system's.
constexpr DWORD ERROR_NO_DISPLAY = 0x20000001;
constexpr DWORD ERROR_NO_GL_WINDOW = 0x20000002;

void SetLastErrorText(DWORD code, const std::string& text);
