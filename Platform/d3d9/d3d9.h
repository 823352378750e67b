/*
 * Declares the Direct3D 9 types, flag bits, error codes and abstract interfaces that the library's
 * objects implement, and ends with its own functions for savings, work timing and buffer counts.
 * Flag constants are single bits combined with |, and MakeD3DError builds each Direct3D error as a
 * negative HRESULT. Render and sampler states are numbered from 0 up to a trailing count that can
 * serve as an array size. The enumerations of state values start at 1, except D3DZBUFFERTYPE and
 * D3DTEXTUREFILTERTYPE. Every interface derives from IUnknown, whose protected destructor leaves
 * deletion to Release.
 */
#pragma once
// The Direct3D 9 operations the engine calls, on OpenGL 4.5 core. Values are our own.
#include "windows.h"

#include <cstdint>

// A packed 32-bit colour; D3DCOLOR_ARGB below puts alpha in the top byte and blue in the bottom
// one.
typedef DWORD D3DCOLOR;
// Only declared: Present takes a pointer to it, and nothing here needs its layout.
struct RGNDATA;

// Passed to Direct3DCreate9 as its sdkVersion.
constexpr UINT D3D_SDK_VERSION = 31;
constexpr UINT D3DADAPTER_DEFAULT = 0;

// Success is S_OK, which is zero, so FAILED is false for it.
constexpr HRESULT D3D_OK = S_OK;
// Direct3D's own failures; E_FAIL, E_OUTOFMEMORY and E_INVALIDARG come from wintypes.h.
constexpr HRESULT MakeD3DError(uint32_t code) { return HRESULT(int32_t(0x88760000u | code)); }
// MakeD3DError ORs the code into 0x88760000 and reads the result as a signed 32-bit value, which
// is negative, so FAILED holds for every error below. For example, D3DERR_INVALIDCALL, code 2156
// or 0x86C, is 0x8876086C.
constexpr HRESULT D3DERR_WRONGTEXTUREFORMAT = MakeD3DError(2072);
constexpr HRESULT D3DERR_UNSUPPORTEDCOLOROPERATION = MakeD3DError(2073);
constexpr HRESULT D3DERR_UNSUPPORTEDCOLORARG = MakeD3DError(2074);
constexpr HRESULT D3DERR_UNSUPPORTEDALPHAOPERATION = MakeD3DError(2075);
constexpr HRESULT D3DERR_UNSUPPORTEDALPHAARG = MakeD3DError(2076);
constexpr HRESULT D3DERR_TOOMANYOPERATIONS = MakeD3DError(2077);
constexpr HRESULT D3DERR_CONFLICTINGTEXTUREFILTER = MakeD3DError(2078);
constexpr HRESULT D3DERR_UNSUPPORTEDFACTORVALUE = MakeD3DError(2079);
constexpr HRESULT D3DERR_CONFLICTINGRENDERSTATE = MakeD3DError(2081);
constexpr HRESULT D3DERR_UNSUPPORTEDTEXTUREFILTER = MakeD3DError(2082);
constexpr HRESULT D3DERR_CONFLICTINGTEXTUREPALETTE = MakeD3DError(2086);
constexpr HRESULT D3DERR_DRIVERINTERNALERROR = MakeD3DError(2087);
constexpr HRESULT D3DERR_NOTFOUND = MakeD3DError(2150);
constexpr HRESULT D3DERR_MOREDATA = MakeD3DError(2151);
constexpr HRESULT D3DERR_DEVICELOST = MakeD3DError(2152);
constexpr HRESULT D3DERR_DEVICENOTRESET = MakeD3DError(2153);
constexpr HRESULT D3DERR_NOTAVAILABLE = MakeD3DError(2154);
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = MakeD3DError(380);
constexpr HRESULT D3DERR_INVALIDDEVICE = MakeD3DError(2155);
// The failure Textures.cpp returns for null pointers, out-of-range levels or faces, bad regions,
// and locks in the wrong state.
constexpr HRESULT D3DERR_INVALIDCALL = MakeD3DError(2156);
constexpr HRESULT D3DERR_DRIVERINVALIDCALL = MakeD3DError(2157);
constexpr HRESULT D3DERR_WASSTILLDRAWING = MakeD3DError(540);

// Numbered from 0 in this order, ending with D3DFMT_INDEX32 at 29. The depth formats run from
// D3DFMT_D16 at 17 to D3DFMT_D24X4S4 at 22, and the DXT ones from 23 to 27.
enum D3DFORMAT : uint32_t {
    // Zero, so a zero-filled description reads as an unknown format.
    D3DFMT_UNKNOWN = 0,
    D3DFMT_R8G8B8,
    D3DFMT_A8R8G8B8,
    D3DFMT_X8R8G8B8,
    D3DFMT_R5G6B5,
    D3DFMT_X1R5G5B5,
    D3DFMT_A1R5G5B5,
    D3DFMT_A4R4G4B4,
    D3DFMT_R3G3B2,
    D3DFMT_A8,
    D3DFMT_X4R4G4B4,
    D3DFMT_L8,
    D3DFMT_A8L8,
    D3DFMT_A4L4,
    D3DFMT_V8U8,
    D3DFMT_Q8W8V8U8,
    D3DFMT_V16U16,
    D3DFMT_D16,
    D3DFMT_D32,
    D3DFMT_D15S1,
    D3DFMT_D24S8,
    D3DFMT_D24X8,
    D3DFMT_D24X4S4,
    D3DFMT_DXT1,
    D3DFMT_DXT2,
    D3DFMT_DXT3,
    D3DFMT_DXT4,
    D3DFMT_DXT5,
    // CreateIndexBuffer takes these two through its D3DFORMAT parameter.
    D3DFMT_INDEX16,
    D3DFMT_INDEX32,
};

enum D3DDEVTYPE : uint32_t { D3DDEVTYPE_HAL = 1, D3DDEVTYPE_REF = 2 };
// Stored by each texture and surface and reported back unchanged in GetDesc and GetLevelDesc.
enum D3DPOOL : uint32_t { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1, D3DPOOL_SYSTEMMEM = 2, D3DPOOL_SCRATCH = 3 };
// Starts at 1. Surface descriptions of 2D and cube levels report D3DRTYPE_SURFACE, and volume
// levels report D3DRTYPE_VOLUME.
enum D3DRESOURCETYPE : uint32_t {
    D3DRTYPE_SURFACE = 1,
    D3DRTYPE_VOLUME,
    D3DRTYPE_TEXTURE,
    D3DRTYPE_VOLUMETEXTURE,
    D3DRTYPE_CUBETEXTURE,
    D3DRTYPE_VERTEXBUFFER,
    D3DRTYPE_INDEXBUFFER,
};
// No multisampling is the only type that exists, and surface descriptions always report it.
enum D3DMULTISAMPLE_TYPE : uint32_t { D3DMULTISAMPLE_NONE = 0 };
enum D3DSWAPEFFECT : uint32_t { D3DSWAPEFFECT_DISCARD = 1, D3DSWAPEFFECT_FLIP = 2, D3DSWAPEFFECT_COPY = 3 };
// The values 0 to 5 index CubeTexture's six groups of surfaces and become the GL layer of a locked
// face; 6 and above are rejected.
enum D3DCUBEMAP_FACES : uint32_t {
    D3DCUBEMAP_FACE_POSITIVE_X = 0,
    D3DCUBEMAP_FACE_NEGATIVE_X = 1,
    D3DCUBEMAP_FACE_POSITIVE_Y = 2,
    D3DCUBEMAP_FACE_NEGATIVE_Y = 3,
    D3DCUBEMAP_FACE_POSITIVE_Z = 4,
    D3DCUBEMAP_FACE_NEGATIVE_Z = 5,
};
// Starts at 1, so 0 names no primitive type.
enum D3DPRIMITIVETYPE : uint32_t {
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST,
    D3DPT_LINESTRIP,
    D3DPT_TRIANGLELIST,
    D3DPT_TRIANGLESTRIP,
    D3DPT_TRIANGLEFAN,
};

// Usage, lock, clear and creation flags.
constexpr DWORD D3DUSAGE_RENDERTARGET = 0x1;
// Usage bits combine with |; textures and surfaces keep the sum they were made with and return it
// in their descriptions.
constexpr DWORD D3DUSAGE_DEPTHSTENCIL = 0x2;
constexpr DWORD D3DUSAGE_WRITEONLY = 0x8;
constexpr DWORD D3DUSAGE_DYNAMIC = 0x200;

// RegionLock tests only two of these bits: D3DLOCK_READONLY, which skips the write-back on unlock,
// and D3DLOCK_DISCARD, which skips the read on lock. The other two change nothing there.
constexpr DWORD D3DLOCK_READONLY = 0x10;
constexpr DWORD D3DLOCK_NOSYSLOCK = 0x800;
constexpr DWORD D3DLOCK_NOOVERWRITE = 0x1000;
constexpr DWORD D3DLOCK_DISCARD = 0x2000;

// Clear's flags combine these; all three together make 0x7.
constexpr DWORD D3DCLEAR_TARGET = 0x1;
constexpr DWORD D3DCLEAR_ZBUFFER = 0x2;
constexpr DWORD D3DCLEAR_STENCIL = 0x4;

// Bits for the behaviorFlags parameter of CreateDevice.
constexpr DWORD D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
constexpr DWORD D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;
constexpr DWORD D3DCREATE_MIXED_VERTEXPROCESSING = 0x80;

// DEFAULT is 0, so a zero-filled D3DPRESENT_PARAMETERS asks for the default interval.
constexpr UINT D3DPRESENT_INTERVAL_DEFAULT = 0;
constexpr UINT D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000u;

// Each channel keeps only its low 8 bits before it is shifted. For example, (0x80, 0x12, 0x34,
// 0x56) gives 0x80123456, and a red of 0x1FF adds 0xFF rather than spilling into alpha.
inline constexpr D3DCOLOR D3DCOLOR_ARGB(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return D3DCOLOR(((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF));
}

// Render states, numbered densely; every one keeps the value last set.
enum D3DRENDERSTATETYPE : uint32_t {
    // Runs from 0 to D3DRS_COUNT_ at 27, so the count can size a table indexed by state; a state
    // added before D3DRS_COUNT_ raises it.
    D3DRS_ZENABLE = 0,
    D3DRS_FILLMODE,
    D3DRS_ZWRITEENABLE,
    D3DRS_ALPHATESTENABLE,
    D3DRS_SRCBLEND,
    D3DRS_DESTBLEND,
    D3DRS_CULLMODE,
    D3DRS_ZFUNC,
    D3DRS_ALPHAREF,
    D3DRS_ALPHAFUNC,
    D3DRS_ALPHABLENDENABLE,
    D3DRS_STENCILENABLE,
    D3DRS_STENCILFAIL,
    D3DRS_STENCILZFAIL,
    D3DRS_STENCILPASS,
    D3DRS_STENCILFUNC,
    D3DRS_STENCILREF,
    D3DRS_STENCILMASK,
    D3DRS_STENCILWRITEMASK,
    D3DRS_COLORWRITEENABLE,
    D3DRS_BLENDOP,
    D3DRS_SCISSORTESTENABLE,
    D3DRS_TWOSIDEDSTENCILMODE,
    D3DRS_CCW_STENCILFAIL,
    D3DRS_CCW_STENCILZFAIL,
    D3DRS_CCW_STENCILPASS,
    D3DRS_CCW_STENCILFUNC,
    D3DRS_COUNT_,
};

// Here 0 and 1 are both members, unlike the value enumerations below, which start at 1.
enum D3DZBUFFERTYPE : uint32_t { D3DZB_FALSE = 0, D3DZB_TRUE = 1 };
enum D3DFILLMODE : uint32_t { D3DFILL_POINT = 1, D3DFILL_WIREFRAME = 2, D3DFILL_SOLID = 3 };
// Fill and cull modes start at 1, so a render state value of 0 names neither.
enum D3DCULL : uint32_t { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };
// Runs from NEVER at 1 to ALWAYS at 8, and each value has bit (value - 1) in the D3DPCMPCAPS
// masks: LESSEQUAL, which is 4, matches 0x08.
enum D3DCMPFUNC : uint32_t {
    D3DCMP_NEVER = 1,
    D3DCMP_LESS,
    D3DCMP_EQUAL,
    D3DCMP_LESSEQUAL,
    D3DCMP_GREATER,
    D3DCMP_NOTEQUAL,
    D3DCMP_GREATEREQUAL,
    D3DCMP_ALWAYS,
};
// Runs from KEEP at 1 to DECR at 8, and each op has bit (value - 1) in D3DSTENCILCAPS: INCRSAT,
// which is 4, matches 0x08.
enum D3DSTENCILOP : uint32_t {
    D3DSTENCILOP_KEEP = 1,
    D3DSTENCILOP_ZERO,
    D3DSTENCILOP_REPLACE,
    D3DSTENCILOP_INCRSAT,
    D3DSTENCILOP_DECRSAT,
    D3DSTENCILOP_INVERT,
    D3DSTENCILOP_INCR,
    D3DSTENCILOP_DECR,
};
// Runs from ZERO at 1 to SRCALPHASAT at 11; 0 names no blend factor.
enum D3DBLEND : uint32_t {
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE,
    D3DBLEND_SRCCOLOR,
    D3DBLEND_INVSRCCOLOR,
    D3DBLEND_SRCALPHA,
    D3DBLEND_INVSRCALPHA,
    D3DBLEND_DESTALPHA,
    D3DBLEND_INVDESTALPHA,
    D3DBLEND_DESTCOLOR,
    D3DBLEND_INVDESTCOLOR,
    D3DBLEND_SRCALPHASAT,
};
enum D3DBLENDOP : uint32_t {
    D3DBLENDOP_ADD = 1,
    D3DBLENDOP_SUBTRACT,
    D3DBLENDOP_REVSUBTRACT,
    D3DBLENDOP_MIN,
    D3DBLENDOP_MAX,
};
// The four write bits together make 0xF.
constexpr DWORD D3DCOLORWRITEENABLE_RED = 0x1;
constexpr DWORD D3DCOLORWRITEENABLE_GREEN = 0x2;
constexpr DWORD D3DCOLORWRITEENABLE_BLUE = 0x4;
constexpr DWORD D3DCOLORWRITEENABLE_ALPHA = 0x8;

// Sampler states, numbered densely.
enum D3DSAMPLERSTATETYPE : uint32_t {
    // Runs from 0 to D3DSAMP_COUNT_ at 10, so an array of that size can hold one sampler's states.
    D3DSAMP_ADDRESSU = 0,
    D3DSAMP_ADDRESSV,
    D3DSAMP_ADDRESSW,
    D3DSAMP_BORDERCOLOR,
    D3DSAMP_MAGFILTER,
    D3DSAMP_MINFILTER,
    D3DSAMP_MIPFILTER,
    D3DSAMP_MIPMAPLODBIAS,
    D3DSAMP_MAXMIPLEVEL,
    D3DSAMP_MAXANISOTROPY,
    D3DSAMP_COUNT_,
};
// Starts at 1, with MIRRORONCE at 5.
enum D3DTEXTUREADDRESS : uint32_t {
    D3DTADDRESS_WRAP = 1,
    D3DTADDRESS_MIRROR,
    D3DTADDRESS_CLAMP,
    D3DTADDRESS_BORDER,
    D3DTADDRESS_MIRRORONCE,
};
// Unlike the address modes, filters start with D3DTEXF_NONE at 0, so a value of zero here is a
// valid filter.
enum D3DTEXTUREFILTERTYPE : uint32_t {
    D3DTEXF_NONE = 0,
    D3DTEXF_POINT,
    D3DTEXF_LINEAR,
    D3DTEXF_ANISOTROPIC,
};

// Vertex declarations.
enum D3DDECLTYPE : uint8_t {
    // Kept as uint8_t so a value fits the BYTE Type field of D3DVERTEXELEMENT9. FLOAT1 to
    // FLOAT16_4 run from 0 to 14, and D3DDECLTYPE_UNUSED, 0xFF, is set apart for the end marker.
    D3DDECLTYPE_FLOAT1 = 0,
    D3DDECLTYPE_FLOAT2,
    D3DDECLTYPE_FLOAT3,
    D3DDECLTYPE_FLOAT4,
    D3DDECLTYPE_D3DCOLOR,
    D3DDECLTYPE_UBYTE4,
    D3DDECLTYPE_SHORT2,
    D3DDECLTYPE_SHORT4,
    D3DDECLTYPE_UBYTE4N,
    D3DDECLTYPE_SHORT2N,
    D3DDECLTYPE_SHORT4N,
    D3DDECLTYPE_USHORT2N,
    D3DDECLTYPE_USHORT4N,
    D3DDECLTYPE_FLOAT16_2,
    D3DDECLTYPE_FLOAT16_4,
    D3DDECLTYPE_UNUSED = 0xFF,
};
enum D3DDECLMETHOD : uint8_t { D3DDECLMETHOD_DEFAULT = 0 };
enum D3DDECLUSAGE : uint8_t {
    D3DDECLUSAGE_POSITION = 0,
    D3DDECLUSAGE_BLENDWEIGHT,
    D3DDECLUSAGE_BLENDINDICES,
    D3DDECLUSAGE_NORMAL,
    D3DDECLUSAGE_PSIZE,
    D3DDECLUSAGE_TEXCOORD,
    D3DDECLUSAGE_TANGENT,
    D3DDECLUSAGE_BINORMAL,
    D3DDECLUSAGE_COLOR,
    D3DDECLUSAGE_FOG,
};

// The fields take 2 + 2 + 1 + 1 + 1 + 1 bytes, so each element is 8 bytes; Type, Method and Usage
// hold the enumerations above as bytes.
struct D3DVERTEXELEMENT9 {
    WORD Stream;
    WORD Offset;
    BYTE Type;
    BYTE Method;
    BYTE Usage;
    BYTE UsageIndex;
};
// CreateVertexDeclaration takes no element count, so an element array ends with this entry: stream
// 0xFF and type D3DDECLTYPE_UNUSED.
#define D3DDECL_END() {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0}
// 16 streams, numbered 0 to 15.
constexpr UINT D3D_MAX_STREAMS = 16;

// Structures.
struct D3DDISPLAYMODE {
    UINT Width;
    UINT Height;
    UINT RefreshRate;
    D3DFORMAT Format;
};

struct D3DPRESENT_PARAMETERS {
    UINT BackBufferWidth;
    UINT BackBufferHeight;
    D3DFORMAT BackBufferFormat;
    UINT BackBufferCount;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    DWORD MultiSampleQuality;
    D3DSWAPEFFECT SwapEffect;
    HWND hDeviceWindow;
    BOOL Windowed;
    BOOL EnableAutoDepthStencil;
    D3DFORMAT AutoDepthStencilFormat;
    DWORD Flags;
    UINT FullScreen_RefreshRateInHz;
    UINT PresentationInterval;
};

struct D3DVIEWPORT9 {
    DWORD X;
    DWORD Y;
    DWORD Width;
    DWORD Height;
    float MinZ;
    float MaxZ;
};

// Corners as LONG; Clear takes count of these through its rects pointer.
struct D3DRECT {
    LONG x1;
    LONG y1;
    LONG x2;
    LONG y2;
};

// Pitch is the byte distance from one row start to the next. Surfaces here fill it with the
// tightly packed width times bytes per texel: 256 for 64 texels of 4 bytes.
struct D3DLOCKED_RECT {
    int Pitch;
    void* pBits;
};

struct D3DSURFACE_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    DWORD MultiSampleQuality;
    UINT Width;
    UINT Height;
};

// Right, Bottom and Back are exclusive. LockBox requires each to exceed its Left, Top or Front and
// to stay within the level, so {0, 0, 4, 4, 0, 1} is a 4 x 4 x 1 box.
struct D3DBOX {
    UINT Left;
    UINT Top;
    UINT Right;
    UINT Bottom;
    UINT Front;
    UINT Back;
};

// LockBox fills both pitches tightly packed: the row pitch is width times bytes per texel, and the
// slice pitch is that times height.
struct D3DLOCKED_BOX {
    int RowPitch;
    int SlicePitch;
    void* pBits;
};

// Unlike D3DSURFACE_DESC, it has no multisample fields but adds Depth.
struct D3DVOLUME_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    UINT Width;
    UINT Height;
    UINT Depth;
};

struct D3DADAPTER_IDENTIFIER9 {
    char Driver[512];
    char Description[512];
    char DeviceName[32];
    LARGE_INTEGER DriverVersion;
    DWORD VendorId;
    DWORD DeviceId;
    DWORD SubSysId;
    DWORD Revision;
    DWORD WHQLLevel;
};

// Capability bits.
constexpr DWORD D3DSTENCILCAPS_KEEP = 0x01;
constexpr DWORD D3DSTENCILCAPS_ZERO = 0x02;
constexpr DWORD D3DSTENCILCAPS_REPLACE = 0x04;
constexpr DWORD D3DSTENCILCAPS_INCRSAT = 0x08;
constexpr DWORD D3DSTENCILCAPS_DECRSAT = 0x10;
constexpr DWORD D3DSTENCILCAPS_INVERT = 0x20;
constexpr DWORD D3DSTENCILCAPS_INCR = 0x40;
constexpr DWORD D3DSTENCILCAPS_DECR = 0x80;
// TWOSIDED, 0x100, lies above the eight stencil op bits.
constexpr DWORD D3DSTENCILCAPS_TWOSIDED = 0x100;

constexpr DWORD D3DPTEXTURECAPS_PERSPECTIVE = 0x0001;
constexpr DWORD D3DPTEXTURECAPS_POW2 = 0x0002;
constexpr DWORD D3DPTEXTURECAPS_ALPHA = 0x0004;
constexpr DWORD D3DPTEXTURECAPS_SQUAREONLY = 0x0020;
constexpr DWORD D3DPTEXTURECAPS_PROJECTED = 0x0400;
constexpr DWORD D3DPTEXTURECAPS_CUBEMAP = 0x0800;
constexpr DWORD D3DPTEXTURECAPS_VOLUMEMAP = 0x2000;
constexpr DWORD D3DPTEXTURECAPS_MIPMAP = 0x4000;
constexpr DWORD D3DPTEXTURECAPS_MIPVOLUMEMAP = 0x8000;
constexpr DWORD D3DPTEXTURECAPS_MIPCUBEMAP = 0x10000;
constexpr DWORD D3DPTEXTURECAPS_CUBEMAP_POW2 = 0x20000;
constexpr DWORD D3DPTEXTURECAPS_VOLUMEMAP_POW2 = 0x40000;

// Each MAGF bit is the matching MINF bit shifted left by 16 (0x0100 becomes 0x1000000), and each
// MIPF bit is the MINF bit shifted left by 8 (0x0200 becomes 0x20000).
constexpr DWORD D3DPTFILTERCAPS_MINFPOINT = 0x0100;
constexpr DWORD D3DPTFILTERCAPS_MINFLINEAR = 0x0200;
constexpr DWORD D3DPTFILTERCAPS_MINFANISOTROPIC = 0x0400;
constexpr DWORD D3DPTFILTERCAPS_MIPFPOINT = 0x10000;
constexpr DWORD D3DPTFILTERCAPS_MIPFLINEAR = 0x20000;
constexpr DWORD D3DPTFILTERCAPS_MAGFPOINT = 0x1000000;
constexpr DWORD D3DPTFILTERCAPS_MAGFLINEAR = 0x2000000;
constexpr DWORD D3DPTFILTERCAPS_MAGFANISOTROPIC = 0x4000000;

constexpr DWORD D3DPCMPCAPS_NEVER = 0x01;
constexpr DWORD D3DPCMPCAPS_LESS = 0x02;
constexpr DWORD D3DPCMPCAPS_EQUAL = 0x04;
constexpr DWORD D3DPCMPCAPS_LESSEQUAL = 0x08;
constexpr DWORD D3DPCMPCAPS_GREATER = 0x10;
constexpr DWORD D3DPCMPCAPS_NOTEQUAL = 0x20;
constexpr DWORD D3DPCMPCAPS_GREATEREQUAL = 0x40;
constexpr DWORD D3DPCMPCAPS_ALWAYS = 0x80;

// A version packs the major into bits 8 to 15 and the minor into bits 0 to 7, under the prefix
// 0xFFFE for vertex shaders or 0xFFFF for pixel shaders. D3DVS_VERSION(3, 0) is 0xFFFE0300, and
// D3DPS_VERSION(2, 0) is 0xFFFF0200. The minor is not masked, so it must stay below 256.
constexpr DWORD D3DVS_VERSION(DWORD major, DWORD minor) { return 0xFFFE0000u | (major << 8) | minor; }
constexpr DWORD D3DPS_VERSION(DWORD major, DWORD minor) { return 0xFFFF0000u | (major << 8) | minor; }
// These read either kind of version back: D3DSHADER_VERSION_MAJOR(0xFFFE0300) is 3, and its minor
// is 0.
constexpr DWORD D3DSHADER_VERSION_MAJOR(DWORD version) { return (version >> 8) & 0xFF; }
constexpr DWORD D3DSHADER_VERSION_MINOR(DWORD version) { return version & 0xFF; }

struct D3DCAPS9 {
    D3DDEVTYPE DeviceType;
    UINT AdapterOrdinal;
    DWORD TextureCaps;
    DWORD TextureFilterCaps;
    DWORD CubeTextureFilterCaps;
    DWORD VolumeTextureFilterCaps;
    DWORD ZCmpCaps;
    DWORD MaxTextureWidth;
    DWORD MaxTextureHeight;
    DWORD MaxVolumeExtent;
    DWORD StencilCaps;
    DWORD MaxTextureBlendStages;
    DWORD MaxSimultaneousTextures;
    DWORD MaxActiveLights;
    DWORD MaxUserClipPlanes;
    float MaxPointSize;
    DWORD MaxPrimitiveCount;
    DWORD MaxVertexIndex;
    DWORD MaxStreams;
    DWORD MaxStreamStride;
    DWORD VertexShaderVersion;
    DWORD MaxVertexShaderConst;
    DWORD PixelShaderVersion;
    DWORD NumSimultaneousRTs;
};

// Interfaces. Every object counts references; Release deletes it at zero. A child object
// keeps its device alive.
struct IUnknown {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    // Protected, so no caller can delete an object through IUnknown; the last Release does it.
    virtual ~IUnknown() = default;
};

struct IDirect3DDevice9;

// Surface in Textures.cpp pairs LockRect with UnlockRect: a second LockRect before UnlockRect
// fails, and the pointer LockRect hands out is valid only until UnlockRect.
struct IDirect3DSurface9 : IUnknown {
    virtual HRESULT GetDesc(D3DSURFACE_DESC* desc) = 0;
    virtual HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;
    virtual HRESULT UnlockRect() = 0;
};

// TextureBase answers GetLevelCount with the level count of the shared GlImage, the same for all
// three texture kinds.
struct IDirect3DBaseTexture9 : IUnknown {
    virtual DWORD GetLevelCount() = 0;
};

struct IDirect3DTexture9 : IDirect3DBaseTexture9 {
    virtual HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) = 0;
    virtual HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) = 0;
    virtual HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;
    virtual HRESULT UnlockRect(UINT level) = 0;
};

// Faces are chosen with D3DCUBEMAP_FACES, and all six faces share one level count.
struct IDirect3DCubeTexture9 : IDirect3DBaseTexture9 {
    virtual HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) = 0;
    virtual HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) = 0;
    virtual HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect,
                             DWORD flags) = 0;
    virtual HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) = 0;
};

// Volume levels are locked as boxes with a row pitch and a slice pitch, not through surfaces.
struct IDirect3DVolumeTexture9 : IDirect3DBaseTexture9 {
    virtual HRESULT GetLevelDesc(UINT level, D3DVOLUME_DESC* desc) = 0;
    virtual HRESULT LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) = 0;
    virtual HRESULT UnlockBox(UINT level) = 0;
};

struct IDirect3DVertexBuffer9 : IUnknown {
    virtual HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) = 0;
    virtual HRESULT Unlock() = 0;
};

struct IDirect3DIndexBuffer9 : IUnknown {
    virtual HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) = 0;
    virtual HRESULT Unlock() = 0;
};

// These three add nothing beyond reference counting.
struct IDirect3DVertexDeclaration9 : IUnknown {};
struct IDirect3DVertexShader9 : IUnknown {};
struct IDirect3DPixelShader9 : IUnknown {};

struct IDirect3DDevice9 : IUnknown {
    // Frame.
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    // Clear takes count rectangles from rects and a sum of D3DCLEAR bits in flags.
    virtual HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                          DWORD stencil) = 0;
    virtual HRESULT Present(const RECT* source, const RECT* dest, HWND window, const RGNDATA* dirty) = 0;
    virtual HRESULT SetViewport(const D3DVIEWPORT9* viewport) = 0;
    virtual HRESULT GetViewport(D3DVIEWPORT9* viewport) = 0;
    virtual HRESULT SetScissorRect(const RECT* rect) = 0;

    // Targets.
    virtual HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) = 0;
    virtual HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) = 0;
    virtual HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) = 0;
    virtual HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) = 0;
    virtual HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                       DWORD quality, BOOL lockable, IDirect3DSurface9** surface,
                                       HANDLE* shared) = 0;
    virtual HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                              D3DMULTISAMPLE_TYPE multiSample, DWORD quality, BOOL discard,
                                              IDirect3DSurface9** surface, HANDLE* shared) = 0;

    // State.
    virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) = 0;
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
    virtual HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) = 0;
    virtual HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) = 0;
    virtual HRESULT SetTexture(DWORD sampler, IDirect3DBaseTexture9* texture) = 0;

    // Geometry.
    virtual HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                       IDirect3DVertexBuffer9** buffer, HANDLE* shared) = 0;
    virtual HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DIndexBuffer9** buffer, HANDLE* shared) = 0;
    virtual HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                            IDirect3DVertexDeclaration9** declaration) = 0;
    virtual HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) = 0;
    virtual HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) = 0;
    virtual HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) = 0;
    virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) = 0;
    virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minIndex, UINT numVertices,
                                         UINT startIndex, UINT primitiveCount) = 0;

    // Shaders.
    virtual HRESULT CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) = 0;
    virtual HRESULT CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) = 0;
    virtual HRESULT GetVertexShader(IDirect3DVertexShader9** shader) = 0;
    virtual HRESULT SetVertexShader(IDirect3DVertexShader9* shader) = 0;
    virtual HRESULT GetPixelShader(IDirect3DPixelShader9** shader) = 0;
    virtual HRESULT SetPixelShader(IDirect3DPixelShader9* shader) = 0;
    virtual HRESULT SetVertexShaderConstantB(UINT start, const BOOL* data, UINT count) = 0;
    virtual HRESULT SetVertexShaderConstantI(UINT start, const int* data, UINT count) = 0;
    virtual HRESULT SetVertexShaderConstantF(UINT start, const float* data, UINT count) = 0;
    virtual HRESULT SetPixelShaderConstantB(UINT start, const BOOL* data, UINT count) = 0;
    virtual HRESULT SetPixelShaderConstantI(UINT start, const int* data, UINT count) = 0;
    virtual HRESULT SetPixelShaderConstantF(UINT start, const float* data, UINT count) = 0;

    // Textures.
    virtual HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DTexture9** texture, HANDLE* shared) = 0;
    virtual HRESULT CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DCubeTexture9** texture, HANDLE* shared) = 0;
    virtual HRESULT CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
                                        D3DFORMAT format, D3DPOOL pool, IDirect3DVolumeTexture9** texture,
                                        HANDLE* shared) = 0;
};

struct IDirect3D9 : IUnknown {
    virtual UINT GetAdapterCount() = 0;
    virtual HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) = 0;
    virtual HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) = 0;
    virtual UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) = 0;
    virtual HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* displayMode) = 0;
    // A device without a window (null focus and device window) renders offscreen on an EGL
    // surfaceless context; with one it uses the window's GL context and Present shows the frame.
    virtual HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                                 D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) = 0;
};

// Null when no GL driver can be reached.
IDirect3D9* Direct3DCreate9(UINT sdkVersion);

// Not of Direct3D: work the device stand-in skips because it cannot change a pixel. A device
// starts with every saving on, or with those the environment's V3D_D3D9_SAVINGS names (0 for
// none, else a sum of the values below); switching them lets one program compare the two.
enum : DWORD {
    // A draw whose pixel shader can only output zero, added with ONE/ONE, leaves colour writes off.
    D3D9_SAVING_ZERO_COLOUR_WRITES = 1,
    // The back buffer is drawn in the window itself where that gives the same pixels, and
    // Present then shows it without copying it there.
    D3D9_SAVING_PRESENT_COPY = 2,
    // 1 + 2: both savings together.
    D3D9_SAVINGS_ALL = 3,
};
HRESULT SetDeviceSavings(IDirect3DDevice9* device, DWORD savings);
// 0 for a device that is not the stand-in's.
DWORD GetDeviceSavings(IDirect3DDevice9* device);

// Not of Direct3D: where a device's GL time goes, kind by kind, for measuring. While the
// timing is on, every clear, draw and Present waits for GL before and after itself.
enum D3D9_WORK : DWORD {
    // Numbered from 0, so each kind indexes D3D9_WORK_TIMES::seconds directly; WorkTimes::Scope
    // adds its time to seconds[kind].
    D3D9_WORK_CLEARS,
    // Draws that write the stencil buffer: shadow volumes.
    D3D9_WORK_STENCIL_WRITES,
    // Other draws that test depth: the lit scene and whatever is drawn in it.
    D3D9_WORK_SCENE,
    // Draws without a depth test: full-screen passes, overlays.
    D3D9_WORK_SCREEN,
    // What Present does before the swap: the copy into the window, when there is one.
    D3D9_WORK_PRESENT,
    // 5, the length of the seconds array.
    D3D9_WORK_COUNT,
};
// Seconds summed per kind as doubles; WorkTimes::setOn sets the whole array to zero.
struct D3D9_WORK_TIMES {
    double seconds[D3D9_WORK_COUNT];
};
// Switching the timing on or off starts the sums again from zero.
HRESULT SetDeviceWorkTiming(IDirect3DDevice9* device, BOOL on);
HRESULT GetDeviceWorkTimes(IDirect3DDevice9* device, D3D9_WORK_TIMES* times);

// Not of Direct3D: how many vertex and index buffers of the device are alive, for tests that
// look for buffers left behind. 0 for a device that is not the stand-in's.
UINT GetDeviceBufferCount(IDirect3DDevice9* device);
