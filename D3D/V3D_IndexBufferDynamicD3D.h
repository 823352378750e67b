#pragma once
// An index buffer written again and again, appending until a request no longer fits.
#include "V3D_BufferD3D.h"

namespace Vantor3D {

template <typename T> class IndexBufferDynamicD3D : public BufferD3D<T, IDirect3DIndexBuffer9, IndexBufferDynamicD3D<T>> {
public:
    static constexpr const char* CreateText = V3D_ENFORCEMENT_TEXT(CreateIndexBuffer, "Unable to create IndexBuffer COM object");
    static constexpr const char* UnlockText = V3D_ENFORCEMENT_TEXT(Unlock, "Unable to unlock IndexBufferDynamic!");

    explicit IndexBufferDynamicD3D(UINT size) : BufferD3D<T, IDirect3DIndexBuffer9, IndexBufferDynamicD3D<T>>(size, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY) {}
    virtual ~IndexBufferDynamicD3D() = default;
    virtual void release() { delete this; }

    // Null when locked already or when count no longer fits.
    T* lock(UINT count, UINT& start);
};

}

#include "V3D_IndexBufferDynamicD3D.inl"
