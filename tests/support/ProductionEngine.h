#pragma once
// The production's engine with its window, made as the program makes it, on the run directory
// the content generator writes.
#include <cstdint>

namespace Vantor3D {

// Creates the engine (its log goes to the working directory), enters the run directory, and
// initialises and configures the engine windowed at this size with the program's pass
// switches. The music and the image search paths are set up once per process.
void StartProductionEngine(const char* configName, uint32_t width, uint32_t height);

}
