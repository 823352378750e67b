#pragma once
// A ring of vertex elements: appends without overwriting, discards when a request no longer fits.
#include "d3d9.h"

namespace Vantor3D {

template <typename T> class VertexBufferDynamicD3D {
public:
    explicit VertexBufferDynamicD3D(UINT size);
    VertexBufferDynamicD3D(const VertexBufferDynamicD3D&) = delete;
    VertexBufferDynamicD3D& operator=(const VertexBufferDynamicD3D&) = delete;
    virtual ~VertexBufferDynamicD3D();
    virtual void release() { delete this; }

    // Null when locked already or when count exceeds the capacity.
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

#include "V3D_VertexBufferDynamicD3D.inl"
