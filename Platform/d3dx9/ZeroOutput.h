#pragma once
// Whether a pixel shader can only ever output zero, read from its SPIR-V once the optimiser
// has folded what it can: a draw with such a shader, blended by adding, leaves the colour as
// it was, so the device can leave colour writes off for it.
#include <cstdint>
#include <vector>

namespace ShaderCompiler {

// True when every output of the fragment entry point is stored a constant zero before any
// branch, and nothing else is ever stored to an output. False whenever in doubt.
bool OutputsOnlyZero(const std::vector<uint32_t>& spirv);

}
