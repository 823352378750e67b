#pragma once
// The D3DX shader compiler operations the engine calls: HLSL of the vs_2_0/ps_2_0 era
// compiled with glslang's HLSL front end and turned into GLSL 450 by SPIRV-Cross. The
// compiled code is our own blob (ShaderBlob.h) that the device stand-in understands.
#include "wintypes.h"

typedef const char* D3DXHANDLE;

// Partial precision has no meaning on the GL side; the flag is accepted and kept in the cache key.
constexpr DWORD D3DXSHADER_PARTIALPRECISION = 32;

enum D3DXREGISTER_SET : uint32_t {
    D3DXRS_BOOL = 0,
    D3DXRS_INT4 = 1,
    D3DXRS_FLOAT4 = 2,
    D3DXRS_SAMPLER = 3,
};

enum D3DXPARAMETER_CLASS : uint32_t {
    D3DXPC_SCALAR = 0,
    D3DXPC_VECTOR = 1,
    D3DXPC_MATRIX_ROWS = 2,
    D3DXPC_MATRIX_COLUMNS = 3,
    D3DXPC_OBJECT = 4,
    D3DXPC_STRUCT = 5,
};

enum D3DXPARAMETER_TYPE : uint32_t {
    D3DXPT_VOID = 0,
    D3DXPT_BOOL = 1,
    D3DXPT_INT = 2,
    D3DXPT_FLOAT = 3,
    D3DXPT_SAMPLER = 10,
    D3DXPT_SAMPLER1D = 11,
    D3DXPT_SAMPLER2D = 12,
    D3DXPT_SAMPLER3D = 13,
    D3DXPT_SAMPLERCUBE = 14,
};

struct D3DXMACRO {
    LPCSTR Name;
    LPCSTR Definition;
};

// Include handlers are not supported; the type exists for the signature.
class ID3DXInclude;
typedef ID3DXInclude* LPD3DXINCLUDE;

struct D3DXCONSTANTTABLE_DESC {
    LPCSTR Creator;
    DWORD Version;
    UINT Constants;
};

struct D3DXCONSTANT_DESC {
    LPCSTR Name;
    D3DXREGISTER_SET RegisterSet;
    UINT RegisterIndex;
    UINT RegisterCount;
    D3DXPARAMETER_CLASS Class;
    D3DXPARAMETER_TYPE Type;
    UINT Rows;
    UINT Columns;
    UINT Elements;
    UINT Bytes;
};

class ID3DXBuffer {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual LPVOID GetBufferPointer() = 0;
    virtual DWORD GetBufferSize() = 0;

protected:
    virtual ~ID3DXBuffer() = default;
};
typedef ID3DXBuffer* LPD3DXBUFFER;

class ID3DXConstantTable {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT GetDesc(D3DXCONSTANTTABLE_DESC* desc) = 0;
    // Top-level constants only: parent must be null. Null when index is out of range.
    virtual D3DXHANDLE GetConstant(D3DXHANDLE parent, UINT index) = 0;
    // Fills at most *count descriptions (one per top-level constant) and sets *count.
    virtual HRESULT GetConstantDesc(D3DXHANDLE constant, D3DXCONSTANT_DESC* desc, UINT* count) = 0;

protected:
    virtual ~ID3DXConstantTable() = default;
};
typedef ID3DXConstantTable* LPD3DXCONSTANTTABLE;

// Profiles "vs_*" compile a vertex shader, "ps_*" a pixel shader. Macros and include handlers
// must be null. On failure the result is negative and *errorMessages (when asked for) holds
// "file(line): error: message" lines, NUL-terminated. Outputs not asked for may be null.
HRESULT D3DXCompileShaderFromFileA(LPCSTR sourceFile, const D3DXMACRO* defines, LPD3DXINCLUDE include,
                                   LPCSTR functionName, LPCSTR profile, DWORD flags, LPD3DXBUFFER* shader,
                                   LPD3DXBUFFER* errorMessages, LPD3DXCONSTANTTABLE* constantTable);
