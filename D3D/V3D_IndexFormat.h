#pragma once
#include "V3D_Assert.h"
#include "d3d9.h"

#include <cstdint>

namespace Vantor3D {

// Vertex numbers a 16-bit index can reach.
const uint32_t kMaxIndexedVertices = 65536;

// The device's index format for an element of that size.
template <typename T> D3DFORMAT IndexFormat()
{
    static_assert(sizeof(T) == 2 || sizeof(T) == 4, "indices are 16 or 32 bits");
    return sizeof(T) == 2 ? D3DFMT_INDEX16 : D3DFMT_INDEX32;
}

}
