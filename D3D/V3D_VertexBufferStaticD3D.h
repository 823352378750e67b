#pragma once
// A vertex buffer of floats filled once, appending from the front.
#include "V3D_BufferD3D.h"

namespace Vantor3D {

template <typename T> class VertexBufferStaticD3D : public BufferD3D<T, IDirect3DVertexBuffer9, VertexBufferStaticD3D<T>> {
public:
    static constexpr const char* CreateText = V3D_ENFORCEMENT_TEXT(CreateVertexBuffer, "Vertexbuffer creation error");
    static constexpr const char* UnlockText = V3D_ENFORCEMENT_TEXT(Unlock, "Unable to unlock vertexbuffer");

    explicit VertexBufferStaticD3D(UINT size) : BufferD3D<T, IDirect3DVertexBuffer9, VertexBufferStaticD3D<T>>(size, D3DUSAGE_WRITEONLY) {}
    virtual ~VertexBufferStaticD3D() = default;
    virtual void release() { delete this; }

    // Null when locked already or when count no longer fits.
    T* lock(UINT count, UINT& start);
};

}

#include "V3D_VertexBufferStaticD3D.inl"
