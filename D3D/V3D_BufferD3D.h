#pragma once
// What the device buffer classes share: the device buffer, the fill position and the lock and
// use flags. Each buffer class derives from its own instance and gives lock() and its messages.
#include "V3D_ExceptionBase.h"
#include "d3d9.h"

namespace Vantor3D {

template <typename T, typename Interface, typename Derived> class BufferD3D {
public:
    BufferD3D(const BufferD3D&) = delete;
    BufferD3D& operator=(const BufferD3D&) = delete;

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
    Interface* getInterface() const { return m_buffer; }

protected:
    BufferD3D(UINT size, DWORD usage);
    ~BufferD3D();

    // Locks count elements from first on; lockText is the enforcement text of a failure.
    T* lockRange(UINT first, UINT count, DWORD flags, const char* lockText);
    // Locks count elements behind the earlier ones; null when locked already or when they no longer fit.
    T* append(UINT count, UINT& start, const char* lockText);

    Interface* m_buffer;
    UINT m_size;
    UINT m_currentPosition;
    bool m_locked;
    bool m_available;
};

}

#include "V3D_BufferD3D.inl"
