/*
 * Reads the last error code before any other call can replace it, and returns the system's text
 * for that code, or "Error 5" for a code 5 that has no text.
 */
#include "V3D_LastError.h"

#include "windows.h"

namespace Vantor3D {

std::string GetLastErrorText()
{
    const DWORD code = GetLastError();
    char text[1024];
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                        text, sizeof text, nullptr);
    if (length == 0)
        return "Error " + std::to_string(code);
    return std::string(text, length);
}

}
