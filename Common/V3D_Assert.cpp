/*
 * Reports failed assertions. Each report bumps a counter and writes one formatted line to the
 * debugger output through OutputDebugStringA and to stderr, then returns so the run continues.
 */
#include "V3D_Assert.h"

#include "windows.h"

#include <cstdio>
#include <string>

namespace Vantor3D {

namespace {
// Kept private to this file and read only through AssertionReportCount.
int g_assertionReports = 0;
}

void ReportAssertion(const char* expression, const char* file, int line)
{
    ++g_assertionReports;
    const std::string text = std::string("Assertion failed: '") + expression + "' in file '" + file +
                             "' at line " + std::to_string(line) + "\n";
    OutputDebugStringA(text.c_str());
    std::fputs(text.c_str(), stderr);
}

int AssertionReportCount()
{
    return g_assertionReports;
}

}
