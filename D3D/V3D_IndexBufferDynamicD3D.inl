#include "V3D_Assert.h"
#include "V3D_DeviceD3D.h"
#include "V3D_ExceptionBase.h"
#include "V3D_IndexFormat.h"

#include <cstring>

namespace Vantor3D {

template <typename T>
IndexBufferDynamicD3D<T>::IndexBufferDynamicD3D(UINT size)
    : m_indexBuffer(nullptr), m_currentPosition(0), m_size(size), m_locked(false), m_available(true)
{
    V3D_ENFORCE(GetDeviceD3D()->CreateIndexBuffer(size * sizeof(T), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                                  IndexFormat<T>(), D3DPOOL_DEFAULT, &m_indexBuffer, nullptr),
                "Unable to create IndexBuffer COM object");
}

template <typename T> IndexBufferDynamicD3D<T>::~IndexBufferDynamicD3D()
{
    unlock();
    if (m_indexBuffer)
        m_indexBuffer->Release();
}

template <typename T> T* IndexBufferDynamicD3D<T>::lock(UINT count, UINT& start)
{
    if (m_locked)
        return nullptr;
    const UINT end = m_currentPosition + count;
    if (end > m_size) {
        V3D_ASSERT(end <= m_size);
        return nullptr;
    }
    void* data = nullptr;
    V3D_ENFORCE(m_indexBuffer->Lock(m_currentPosition * sizeof(T), count * sizeof(T), &data, D3DLOCK_NOSYSLOCK),
                "Unable to lock dynamic index buffer!");
    start = m_currentPosition;
    m_currentPosition = end;
    m_locked = true;
    return static_cast<T*>(data);
}

template <typename T> void IndexBufferDynamicD3D<T>::unlock()
{
    if (!m_locked)
        return;
    m_locked = false;
    V3D_ENFORCE(m_indexBuffer->Unlock(), "Unable to unlock IndexBufferDynamic!");
}

template <typename T> void IndexBufferDynamicD3D<T>::write(const T* data, UINT count)
{
    UINT start = 0;
    if (T* buffer = lock(count, start))
        std::memcpy(buffer, data, count * sizeof(T));
    unlock();
}

}
