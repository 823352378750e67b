#include "V3D_Assert.h"
#include "V3D_DeviceD3D.h"
#include "V3D_ExceptionBase.h"

#include <cstring>

namespace Vantor3D {

template <typename T>
VertexBufferDynamicD3D<T>::VertexBufferDynamicD3D(UINT size)
    : m_vertexBuffer(nullptr), m_size(size), m_currentPosition(0), m_locked(false), m_available(true)
{
    V3D_ENFORCE(GetDeviceD3D()->CreateVertexBuffer(size * sizeof(T), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0,
                                                   D3DPOOL_DEFAULT, &m_vertexBuffer, nullptr),
                "Vertexbuffer creation error");
}

template <typename T> VertexBufferDynamicD3D<T>::~VertexBufferDynamicD3D()
{
    unlock();
    if (m_vertexBuffer)
        m_vertexBuffer->Release();
}

template <typename T> T* VertexBufferDynamicD3D<T>::lock(UINT count, UINT& start)
{
    if (m_locked)
        return nullptr;
    if (count > m_size) {
        V3D_ASSERT(count <= m_size);
        return nullptr;
    }
    // Append behind the data of earlier draws; start over only when the request no longer fits.
    UINT rangeStart = 0;
    DWORD flags = D3DLOCK_DISCARD | D3DLOCK_NOSYSLOCK;
    if (m_currentPosition + count <= m_size) {
        rangeStart = m_currentPosition;
        flags = D3DLOCK_NOOVERWRITE | D3DLOCK_NOSYSLOCK;
    }
    void* data = nullptr;
    V3D_ENFORCE(m_vertexBuffer->Lock(rangeStart * sizeof(T), count * sizeof(T), &data, flags),
                "Unable to lock vertexbuffer");
    m_locked = true;
    start = rangeStart;
    m_currentPosition = rangeStart + count;
    return static_cast<T*>(data);
}

template <typename T> void VertexBufferDynamicD3D<T>::unlock()
{
    if (!m_locked)
        return;
    m_locked = false;
    V3D_ENFORCE(m_vertexBuffer->Unlock(), "Unable to unlock vertexbuffer");
}

template <typename T> void VertexBufferDynamicD3D<T>::write(const T* data, UINT count)
{
    UINT start = 0;
    if (T* buffer = lock(count, start))
        std::memcpy(buffer, data, count * sizeof(T));
    unlock();
}

}
