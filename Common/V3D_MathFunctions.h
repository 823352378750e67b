#pragma once
#include <cstdlib>

namespace Vantor3D {

inline float Square(float x) { return x * x; }
inline int IntAbs(int n) { return std::abs(n); }
inline int IntMin(int a, int b) { return a < b ? a : b; }
inline float FloatMin(float a, float b) { return a < b ? a : b; }
inline float FloatMax(float a, float b) { return a > b ? a : b; }
// Adds one half and drops the fraction (truncation toward zero).
inline int RoundToInt(float x) { return static_cast<int>(x + 0.5f); }

}
