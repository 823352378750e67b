#pragma once
// Engine render-pass, surface and texture codes to Direct3D 9 values.
#include "d3d9.h"

#include <cstdint>

namespace Vantor3D {

D3DBLEND GetD3DBlend(int32_t factor);
D3DSTENCILOP GetD3DStencilOp(int32_t operation);
D3DCMPFUNC GetD3DCompareFunc(int32_t function);
D3DCULL GetD3DCullMode(int32_t mode);
D3DFILLMODE GetD3DFillMode(int32_t mode);
// Throws for a type the device cannot draw.
D3DPRIMITIVETYPE GetD3DPrimitiveType(int32_t surfaceType);
D3DTEXTUREFILTERTYPE GetD3DTextureFilter(uint32_t filter);
D3DTEXTUREADDRESS GetD3DTextureAddress(uint32_t mode);

}
