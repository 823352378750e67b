/*
 * Writes the engine's text log. The constructor truncates the file and writes a banner between two
 * 70-character rules, channel writes the bracketed prefix, and write flushes each piece at once.
 * DebugOutput instead sends a "Debug> "-prefixed line to the Windows debug output.
 */
#include "V3D_Log.h"

#include "windows.h"

namespace Vantor3D {

namespace {
const std::string kRule(70, '=');
}

Log::Log(const std::string& fileName) : m_stream(new std::ofstream(fileName.c_str(), std::ios::out | std::ios::trunc))
{
    writeBanner();
}

Log::~Log()
{
    m_stream->close();
    delete m_stream;
}

void Log::writeBanner()
{
    *m_stream << kRule << "\n"
              << "Vantor 3D engine, written by the Vantor 3D developers\n"
              << "Version " << "1.0" << " compiled " << __DATE__ << " @ " << __TIME__ << "\n"
              << kRule << "\n";
    m_stream->flush();
}

Log& Log::channel(const LogChannel& channel)
{
    return write("[" + channel.getName() + "] ");
}

Log& Log::write(const std::string& text)
{
    *m_stream << text;
    m_stream->flush();
    return *this;
}

Log& Log::write(const char* text)
{
    return write(std::string(text));
}

void DebugOutput(const std::string& text)
{
    OutputDebugStringA(("Debug> " + text + "\n").c_str());
}

}
