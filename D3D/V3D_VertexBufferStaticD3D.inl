#include "V3D_Assert.h"
#include "V3D_DeviceD3D.h"
#include "V3D_ExceptionBase.h"

#include <cstring>

namespace Vantor3D {

template <typename T>
VertexBufferStaticD3D<T>::VertexBufferStaticD3D(UINT size)
    : m_vertexBuffer(nullptr), m_size(size), m_currentPosition(0), m_locked(false), m_available(true)
{
    V3D_ENFORCE(GetDeviceD3D()->CreateVertexBuffer(size * sizeof(T), D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT,
                                                   &m_vertexBuffer, nullptr),
                "Vertexbuffer creation error");
}

template <typename T> VertexBufferStaticD3D<T>::~VertexBufferStaticD3D()
{
    unlock();
    if (m_vertexBuffer)
        m_vertexBuffer->Release();
}

template <typename T> T* VertexBufferStaticD3D<T>::lock(UINT count, UINT& start)
{
    if (m_locked)
        return nullptr;
    const UINT end = m_currentPosition + count;
    if (end > m_size) {
        V3D_ASSERT(end <= m_size);
        return nullptr;
    }
    void* data = nullptr;
    V3D_ENFORCE(m_vertexBuffer->Lock(m_currentPosition * sizeof(T), count * sizeof(T), &data, D3DLOCK_NOSYSLOCK),
                "Unable to lock vertexbuffer");
    m_locked = true;
    start = m_currentPosition;
    m_currentPosition = end;
    return static_cast<T*>(data);
}

template <typename T> void VertexBufferStaticD3D<T>::unlock()
{
    if (!m_locked)
        return;
    m_locked = false;
    V3D_ENFORCE(m_vertexBuffer->Unlock(), "Unable to unlock vertexbuffer");
}

template <typename T> void VertexBufferStaticD3D<T>::write(const T* data, UINT count)
{
    UINT start = 0;
    if (T* buffer = lock(count, start))
        std::memcpy(buffer, data, count * sizeof(T));
    unlock();
}

}
