#pragma once
// The render and sampler states a device starts with.
#include "d3d9.h"

#include <array>

void DefaultRenderStates(std::array<DWORD, D3DRS_COUNT_>& s);
void DefaultSamplerStates(std::array<DWORD, D3DSAMP_COUNT_>& s);
