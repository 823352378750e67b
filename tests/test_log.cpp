/*
 * Checks the file logger: creating a Log replaces any old file with a four-line banner, each
 * channel write reaches the file at once with its bracketed channel name in front, an unopenable
 * path swallows writes, and DebugOutput goes to a sink that can be swapped. The helpers read the
 * file fresh from disk each time and reduce the compile stamp to its shape, so the expected text
 * does not depend on when the test was built.
 */
#include "V3D_Log.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>

using namespace Vantor3D;

namespace {
std::string readFile(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Digits become '9', capitals 'A' and small letters 'a'; everything else stays.
std::string Shape(std::string text)
{
    // The cast to unsigned char keeps negative char values out of the <cctype> calls, where they
    // are undefined; for example "Ab3:" becomes "Aa9:".
    for (char& c : text)
        c = std::isdigit(static_cast<unsigned char>(c)) ? '9'
            : std::isupper(static_cast<unsigned char>(c)) ? 'A'
            : std::islower(static_cast<unsigned char>(c)) ? 'a'
                                                           : c;
    return text;
}
}

TEST(Log, BannerThenEntriesFlushedAtOnce)
{
    {
        // The leftover text shows that the constructor truncates the file: appended output would
        // leave "stale content" as the first line and fail the rule check.
        std::ofstream old("log_test.txt");
        old << "stale content\n";
    }
    Log log("log_test.txt");
    const std::string rule(70, '=');
    const std::string banner = readFile("log_test.txt");
    std::istringstream lines(banner);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, rule);
    std::getline(lines, line);
    EXPECT_EQ(line.rfind("Vantor 3D", 0), 0u);
    std::getline(lines, line);
    const std::string version = "Version 1.0 compiled ";
    ASSERT_EQ(line.rfind(version, 0), 0u) << line;
    // The compiler's date and time, "Mmm dd yyyy" with the day padded by a space.
    const std::string stamp = Shape(line.substr(version.size()));
    EXPECT_TRUE(stamp == "Aaa 99 9999 @ 99:99:99" || stamp == "Aaa  9 9999 @ 99:99:99") << line;
    std::getline(lines, line);
    EXPECT_EQ(line, rule);
    EXPECT_FALSE(std::getline(lines, line));

    log.channel(LOGCHANNEL_CORE).write("Engine created\n");
    log.channel(LOGCHANNEL_DX9).write("two\nlines\n");
    const std::string after = readFile("log_test.txt");
    // No flush is called, so each write must reach the disk by itself; the prefix is added once
    // per write, not once per line, so "lines" gets none.
    EXPECT_EQ(after.substr(banner.size()), "[CORE] Engine created\n[DX9] two\nlines\n");
}

TEST(Log, ChannelsWithSameNameWriteSamePrefix)
{
    Log log("log_channels.txt");
    const std::string before = readFile("log_channels.txt");
    log.channel(LogChannel("WARNING")).write("a\n");
    log.channel(LOGCHANNEL_WARNING).write("b\n");
    EXPECT_EQ(readFile("log_channels.txt").substr(before.size()), "[WARNING] a\n[WARNING] b\n");
    EXPECT_EQ(LOGCHANNEL_ERROR.getName(), "ERROR");
    EXPECT_EQ(LOGCHANNEL_WIN32.getName(), "WIN32");
}

TEST(Log, UnopenableFileLosesWritesSilently)
{
    Log log("no/such/directory/log.txt");
    EXPECT_NO_THROW(log.channel(LOGCHANNEL_CORE).write("lost\n"));
}

TEST(DebugOutput, GoesToDebuggerNotFile)
{
    std::string seen;
    // The sink is cleared before the check so that later output cannot call a lambda holding a
    // reference to this local string after it is gone.
    SetDebugOutputSink([&](const std::string& text) { seen += text; });
    DebugOutput("x");
    SetDebugOutputSink(nullptr);
    EXPECT_EQ(seen, "Debug> x\n");
}
