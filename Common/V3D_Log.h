#pragma once
// The engine's text log. Every entry is "[" + channel + "] " + text + "\n", flushed at once.
#include "V3D_LogChannel.h"

#include <fstream>
#include <string>

namespace Vantor3D {

class Log {
public:
    explicit Log(const std::string& fileName);
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;
    ~Log();

    Log& channel(const LogChannel& channel);
    Log& write(const std::string& text);
    Log& write(const char* text);

private:
    void writeBanner();

    std::ofstream* m_stream;
};

// One object each for the whole program. They are made before the engine singleton (whose
// source includes this header first) and so outlive it: its destructor still logs.
inline const LogChannel LOGCHANNEL_CORE("CORE");
inline const LogChannel LOGCHANNEL_DX9("DX9");
inline const LogChannel LOGCHANNEL_WIN32("WIN32");
inline const LogChannel LOGCHANNEL_ERROR("ERROR");
inline const LogChannel LOGCHANNEL_WARNING("WARNING");

// The engine singleton's log; throws NullPointerException when no engine exists.
Log& GetLog();
void LogMessage(const std::string& text);
void LogChannelMessage(const LogChannel& channel, const std::string& text);
void DebugOutput(const std::string& text);

}
