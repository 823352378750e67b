#pragma once
// A ring of vertex elements: appends without overwriting, discards when a request no longer fits.
#include "V3D_BufferD3D.h"

namespace Vantor3D {

template <typename T> class VertexBufferDynamicD3D : public BufferD3D<T, IDirect3DVertexBuffer9, VertexBufferDynamicD3D<T>> {
public:
    static constexpr const char* CreateText = V3D_ENFORCEMENT_TEXT(CreateVertexBuffer, "Vertexbuffer creation error");
    static constexpr const char* UnlockText = V3D_ENFORCEMENT_TEXT(Unlock, "Unable to unlock vertexbuffer");

    explicit VertexBufferDynamicD3D(UINT size) : BufferD3D<T, IDirect3DVertexBuffer9, VertexBufferDynamicD3D<T>>(size, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY) {}
    virtual ~VertexBufferDynamicD3D() = default;
    virtual void release() { delete this; }

    // Null when locked already or when count exceeds the capacity.
    T* lock(UINT count, UINT& start);
};

}

#include "V3D_VertexBufferDynamicD3D.inl"
