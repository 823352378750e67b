#pragma once
// Engine pixel-format codes to Direct3D 9 formats.
#include "d3d9.h"

#include <cstdint>

namespace Vantor3D {

// Codes without a device format throw "Pixelformat not supported.".
D3DFORMAT GetD3DPixelFormat(int32_t code);
// Device formats without an engine code throw "Unknown source format".
int32_t GetPixelFormatCode(D3DFORMAT format);

}
