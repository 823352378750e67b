#pragma once
// An index buffer filled once, appending from the front.
#include "d3d9.h"

namespace Vantor3D {

template <typename T> class IndexBufferStaticD3D {
public:
    explicit IndexBufferStaticD3D(UINT size);
    IndexBufferStaticD3D(const IndexBufferStaticD3D&) = delete;
    IndexBufferStaticD3D& operator=(const IndexBufferStaticD3D&) = delete;
    virtual ~IndexBufferStaticD3D();
    virtual void release() { delete this; }

    // Throws when locked already or when count no longer fits.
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
    IDirect3DIndexBuffer9* getInterface() const { return m_indexBuffer; }

private:
    IDirect3DIndexBuffer9* m_indexBuffer;
    UINT m_currentPosition;
    UINT m_size;
    bool m_locked;
    bool m_available;
};

}

#include "V3D_IndexBufferStaticD3D.inl"
