#include "V3D_Assert.h"
#include "V3D_DeviceD3D.h"
#include "V3D_ExceptionBase.h"
#include "V3D_IndexFormat.h"

#include <cstring>

namespace Vantor3D {

template <typename T>
IndexBufferStaticD3D<T>::IndexBufferStaticD3D(UINT size)
    : m_indexBuffer(nullptr), m_currentPosition(0), m_size(size), m_locked(false), m_available(true)
{
    V3D_ENFORCE(GetDeviceD3D()->CreateIndexBuffer(size * sizeof(T), D3DUSAGE_WRITEONLY, IndexFormat<T>(),
                                                  D3DPOOL_DEFAULT, &m_indexBuffer, nullptr),
                "Unable to create IndexBuffer COM object");
}

template <typename T> IndexBufferStaticD3D<T>::~IndexBufferStaticD3D()
{
    unlock();
    if (m_indexBuffer)
        m_indexBuffer->Release();
}

template <typename T> T* IndexBufferStaticD3D<T>::lock(UINT count, UINT& start)
{
    if (m_locked)
        V3D_THROW(GeneralException, "The buffer is already locked");
    const UINT end = m_currentPosition + count;
    V3D_ENFORCE(end <= m_size, "Not enough space in index buffer");
    void* data = nullptr;
    V3D_ENFORCE(m_indexBuffer->Lock(m_currentPosition * sizeof(T), count * sizeof(T), &data, D3DLOCK_NOSYSLOCK),
                "Unable to lock static index buffer");
    start = m_currentPosition;
    m_currentPosition = end;
    m_locked = true;
    return static_cast<T*>(data);
}

template <typename T> void IndexBufferStaticD3D<T>::unlock()
{
    if (!m_locked)
        return;
    m_locked = false;
    V3D_ENFORCE(m_indexBuffer->Unlock(), "Unable to unlock static index buffer");
}

template <typename T> void IndexBufferStaticD3D<T>::write(const T* data, UINT count)
{
    UINT start = 0;
    T* buffer = lock(count, start);
    V3D_ASSERT(buffer);
    if (buffer)
        std::memcpy(buffer, data, count * sizeof(T));
    unlock();
}

}
