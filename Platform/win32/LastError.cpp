/*
 * Keeps one last error per thread, a code with optional text, and lets FormatMessageA give that
 * text back only for the code currently set.
 */
#include "LastError.h"

#include <algorithm>
#include <cstring>

namespace {

struct LastError {
    DWORD code = ERROR_SUCCESS;
    std::string text;
};

LastError& last()
{
    thread_local LastError error;
    return error;
}

}

DWORD GetLastError()
{
    return last().code;
}

void SetLastError(DWORD code)
{
    // Clears any earlier text, so FormatMessageA then gives nothing for this code.
    last() = LastError{code, std::string()};
}

void SetLastErrorText(DWORD code, const std::string& text)
{
    last() = LastError{code, text};
}

DWORD FormatMessageA(DWORD flags, const void*, DWORD messageId, DWORD, LPSTR buffer, DWORD size, va_list*)
{
    const LastError& error = last();
    if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || !buffer || size == 0 || messageId != error.code || error.text.empty())
        return 0;
    // Leaves room for the terminator; e.g. a 10-byte text in a 4-byte buffer copies 3 bytes and
    // returns 3.
    const size_t length = std::min<size_t>(error.text.size(), size - 1);
    std::memcpy(buffer, error.text.data(), length);
    buffer[length] = '\0';
    return DWORD(length);
}
