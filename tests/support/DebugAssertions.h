#pragma once
// Whether this build reports failed debug assertions; a Release build compiles them out, so
// its tests expect no reports.
#include "V3D_Assert.h"

#if V3D_DEBUG_ASSERTIONS
constexpr bool kDebugAssertions = true;
#else
constexpr bool kDebugAssertions = false;
#endif
