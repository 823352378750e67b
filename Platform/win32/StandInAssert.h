#pragma once
// The stand-ins' debug assertion. They lie below the engine, so they report as its assertion
// does ("Assertion failed" with expression, file and line, to stderr) without using it, and
// the run goes on. Builds without V3D_DEBUG_ASSERTIONS compile it out.
#include <cstdio>

inline void ReportStandInAssertion(const char* expression, const char* file, int line)
{
    std::fprintf(stderr, "Assertion failed: '%s' in file '%s' at line %d\n", expression, file, line);
}

#if V3D_DEBUG_ASSERTIONS
#define STAND_IN_ASSERT(expression) \
    ((expression) ? (void)0 : ReportStandInAssertion(#expression, __FILE__, __LINE__))
#else
#define STAND_IN_ASSERT(expression) ((void)0)
#endif
