/*
 * Routes message boxes and debugger output to sinks a test can install, each held in a
 * function-local static built on first use, whatever order static objects start in.
 */
#include "windows.h"

#include <cstdio>
#include <utility>

namespace {
MessageBoxSink& messageBoxSink()
{
    static MessageBoxSink sink;
    return sink;
}

DebugOutputSink& debugOutputSink()
{
    static DebugOutputSink sink;
    return sink;
}
}

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type)
{
    // A null caption or text becomes empty, so both the sink and fprintf get a valid string.
    const std::string captionText = caption ? caption : "";
    const std::string bodyText = text ? text : "";
    // With a sink installed nothing reaches stderr, and the box still reports IDOK.
    if (messageBoxSink()) {
        messageBoxSink()(captionText, bodyText, type);
        return IDOK;
    }
    std::fprintf(stderr, "[%s] %s\n", captionText.c_str(), bodyText.c_str());
    std::fflush(stderr);
    return IDOK;
}

void OutputDebugStringA(LPCSTR text)
{
    if (debugOutputSink())
        debugOutputSink()(text ? text : "");
}

void SetMessageBoxSink(MessageBoxSink sink)
{
    messageBoxSink() = std::move(sink);
}

void SetDebugOutputSink(DebugOutputSink sink)
{
    debugOutputSink() = std::move(sink);
}
