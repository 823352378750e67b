#pragma once
// Debug assertions guard internal invariants. A failed one is reported ("Assertion failed"
// with expression, file and line, to the debugger output and stderr) and the run goes on.
// Builds without V3D_DEBUG_ASSERTIONS compile them out.

namespace Vantor3D {

void ReportAssertion(const char* expression, const char* file, int line);

// Number of assertion reports so far; lets a test see that an invariant was caught.
int AssertionReportCount();

}

#if V3D_DEBUG_ASSERTIONS
#define V3D_ASSERT(expression) \
    ((expression) ? (void)0 : ::Vantor3D::ReportAssertion(#expression, __FILE__, __LINE__))
#define V3D_ASSERT_FALSE_AT(file, line) ::Vantor3D::ReportAssertion("false", file, line)
#else
#define V3D_ASSERT(expression) ((void)0)
#define V3D_ASSERT_FALSE_AT(file, line) ((void)0)
#endif
