/*
 * Translates the engine's render-pass, surface and texture codes into Direct3D 9 enumerations: by
 * table for blend factors and by switch for the rest. A code with no match trips V3D_ASSERT and,
 * if that returns, falls back to a default value. The primitive type alone throws instead.
 */
#include "V3D_D3DEnumMapping.h"

#include "V3D_Assert.h"
#include "V3D_ExceptionBase.h"
#include "V3D_RenderPass.h"

namespace Vantor3D {

D3DBLEND GetD3DBlend(int32_t factor)
{
    // Indexed by the engine factor: 0 is ZERO, 3 is INVSRCALPHA and 9 is ONE.
    static const D3DBLEND table[] = {D3DBLEND_ZERO,         D3DBLEND_SRCALPHA,    D3DBLEND_DESTALPHA,
                                     D3DBLEND_INVSRCALPHA,  D3DBLEND_INVDESTALPHA, D3DBLEND_SRCCOLOR,
                                     D3DBLEND_DESTCOLOR,    D3DBLEND_INVSRCCOLOR, D3DBLEND_INVDESTCOLOR,
                                     D3DBLEND_ONE};
    // Only 0 to 9 index the table; any other value takes the fallback below.
    if (factor >= 0 && factor <= 9)
        return table[factor];
    V3D_ASSERT(false);
    return D3DBLEND_ONE;
}

D3DSTENCILOP GetD3DStencilOp(int32_t operation)
{
    switch (operation) {
    case STENCILOP_DEC: return D3DSTENCILOP_DECR;
    case STENCILOP_DEC_SAT: return D3DSTENCILOP_DECRSAT;
    case STENCILOP_INC: return D3DSTENCILOP_INCR;
    case STENCILOP_INC_SAT: return D3DSTENCILOP_INCRSAT;
    case STENCILOP_INV: return D3DSTENCILOP_INVERT;
    case STENCILOP_KEEP: return D3DSTENCILOP_KEEP;
    case STENCILOP_REPLACE: return D3DSTENCILOP_REPLACE;
    case STENCILOP_ZERO: return D3DSTENCILOP_ZERO;
    }
    V3D_ASSERT(false);
    return D3DSTENCILOP_KEEP;
}

D3DCMPFUNC GetD3DCompareFunc(int32_t function)
{
    switch (function) {
    case STENCILFUNC_PASS: return D3DCMP_ALWAYS;
    case STENCILFUNC_FAIL: return D3DCMP_NEVER;
    case STENCILFUNC_LESS: return D3DCMP_LESS;
    case STENCILFUNC_LESSEQUAL: return D3DCMP_LESSEQUAL;
    case STENCILFUNC_EQUAL: return D3DCMP_EQUAL;
    case STENCILFUNC_NOTEQUAL: return D3DCMP_NOTEQUAL;
    case STENCILFUNC_GREATER: return D3DCMP_GREATER;
    case STENCILFUNC_GREATEREQUAL: return D3DCMP_GREATEREQUAL;
    }
    V3D_ASSERT(false);
    return D3DCMP_ALWAYS;
}

D3DCULL GetD3DCullMode(int32_t mode)
{
    switch (mode) {
    case CULLMODE_ACW: return D3DCULL_CW;
    case CULLMODE_CW: return D3DCULL_CCW;
    case CULLMODE_NONE: return D3DCULL_NONE;
    }
    V3D_ASSERT(false);
    return D3DCULL_NONE;
}

D3DFILLMODE GetD3DFillMode(int32_t mode)
{
    switch (mode) {
    case FILLMODE_POINT: return D3DFILL_POINT;
    case FILLMODE_WIREFRAME: return D3DFILL_WIREFRAME;
    case FILLMODE_SOLID: return D3DFILL_SOLID;
    }
    V3D_ASSERT(false);
    return D3DFILL_SOLID;
}

D3DPRIMITIVETYPE GetD3DPrimitiveType(int32_t surfaceType)
{
    switch (surfaceType) {
    // Surface types 0 to 5 map to triangle list, strip and fan, then line list and strip, then
    // point list.
    case 0: return D3DPT_TRIANGLELIST;
    case 1: return D3DPT_TRIANGLESTRIP;
    case 2: return D3DPT_TRIANGLEFAN;
    case 3: return D3DPT_LINELIST;
    case 4: return D3DPT_LINESTRIP;
    case 5: return D3DPT_POINTLIST;
    }
    // Any other surface type throws NotImplementedException instead of falling back.
    V3D_THROW(NotImplementedException, "No support for this surface type");
}

D3DTEXTUREFILTERTYPE GetD3DTextureFilter(uint32_t filter)
{
    switch (filter) {
    case 0: return D3DTEXF_NONE;
    case 1: return D3DTEXF_POINT;
    case 2: return D3DTEXF_LINEAR;
    case 3: return D3DTEXF_ANISOTROPIC;
    // Filter codes 4 and 5 also map to linear filtering.
    case 4: return D3DTEXF_LINEAR;
    case 5: return D3DTEXF_LINEAR;
    }
    V3D_ASSERT(false);
    return D3DTEXF_NONE;
}

D3DTEXTUREADDRESS GetD3DTextureAddress(uint32_t mode)
{
    switch (mode) {
    // Address modes 0 to 3 are wrap, mirror, clamp and border.
    case 0: return D3DTADDRESS_WRAP;
    case 1: return D3DTADDRESS_MIRROR;
    case 2: return D3DTADDRESS_CLAMP;
    case 3: return D3DTADDRESS_BORDER;
    }
    V3D_ASSERT(false);
    return D3DTADDRESS_WRAP;
}

}
