#include "V3D_Log.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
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
}

TEST(Log, BannerThenEntriesFlushedAtOnce)
{
    {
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
    EXPECT_TRUE(std::regex_match(line, std::regex(
        "Version 1\\.0 compiled [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4} @ [0-9]{2}:[0-9]{2}:[0-9]{2}")))
        << line;
    std::getline(lines, line);
    EXPECT_EQ(line, rule);
    EXPECT_FALSE(std::getline(lines, line));

    log.channel(LOGCHANNEL_CORE).write("Engine created\n");
    log.channel(LOGCHANNEL_DX9).write("two\nlines\n");
    const std::string after = readFile("log_test.txt");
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
    SetDebugOutputSink([&](const std::string& text) { seen += text; });
    DebugOutput("x");
    SetDebugOutputSink(nullptr);
    EXPECT_EQ(seen, "Debug> x\n");
}
