#pragma once
// A vertex buffer of floats filled once, appending from the front.
#include "d3d9.h"

namespace Vantor3D {

template <typename T> class VertexBufferStaticD3D {
public:
    explicit VertexBufferStaticD3D(UINT size);
    VertexBufferStaticD3D(const VertexBufferStaticD3D&) = delete;
    VertexBufferStaticD3D& operator=(const VertexBufferStaticD3D&) = delete;
    virtual ~VertexBufferStaticD3D();
    virtual void release() { delete this; }

    // Null when locked already or when count no longer fits.
    T* lock(UINT count, UINT& start);
    void unlock();
    void write(const T* data, UINT count);

    void markUsed() { m_available = false; }
    void markFree()
    {
        m_available = true;
        m_currentPosition = 0;
    }
    bool isLocked() const { return m_locked; }
    UINT getSize() const { return m_size; }
    bool isAvailable() const { return m_available; }
    IDirect3DVertexBuffer9* getInterface() const { return m_vertexBuffer; }

private:
    IDirect3DVertexBuffer9* m_vertexBuffer;
    UINT m_size;
    UINT m_currentPosition;
    bool m_locked;
    bool m_available;
};

}

#include "V3D_VertexBufferStaticD3D.inl"
