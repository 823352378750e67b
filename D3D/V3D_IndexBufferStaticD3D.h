#pragma once
// An index buffer filled once, appending from the front.
#include "V3D_BufferD3D.h"

namespace Vantor3D {

template <typename T> class IndexBufferStaticD3D : public BufferD3D<T, IDirect3DIndexBuffer9, IndexBufferStaticD3D<T>> {
public:
    static constexpr const char* CreateText = V3D_ENFORCEMENT_TEXT(CreateIndexBuffer, "Unable to create IndexBuffer COM object");
    static constexpr const char* UnlockText = V3D_ENFORCEMENT_TEXT(Unlock, "Unable to unlock static index buffer");

    explicit IndexBufferStaticD3D(UINT size) : BufferD3D<T, IDirect3DIndexBuffer9, IndexBufferStaticD3D<T>>(size, D3DUSAGE_WRITEONLY) {}
    virtual ~IndexBufferStaticD3D() = default;
    virtual void release() { delete this; }

    // Throws when locked already or when count no longer fits.
    T* lock(UINT count, UINT& start);
};

}

#include "V3D_IndexBufferStaticD3D.inl"
