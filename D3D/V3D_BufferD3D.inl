#include "V3D_Assert.h"
#include "V3D_DeviceD3D.h"
#include "V3D_ExceptionBase.h"
#include "V3D_IndexFormat.h"

#include <cstring>

namespace Vantor3D {

namespace BufferD3DDetail {
template <typename T> HRESULT Create(UINT count, DWORD usage, IDirect3DVertexBuffer9** buffer)
{
    return GetDeviceD3D()->CreateVertexBuffer(count * sizeof(T), usage, 0, D3DPOOL_DEFAULT, buffer, nullptr);
}
template <typename T> HRESULT Create(UINT count, DWORD usage, IDirect3DIndexBuffer9** buffer)
{
    return GetDeviceD3D()->CreateIndexBuffer(count * sizeof(T), usage, IndexFormat<T>(), D3DPOOL_DEFAULT, buffer,
                                             nullptr);
}
}

template <typename T, typename Interface, typename Derived>
BufferD3D<T, Interface, Derived>::BufferD3D(UINT size, DWORD usage)
    : m_buffer(nullptr), m_size(size), m_currentPosition(0), m_locked(false), m_available(true)
{
    enforce(BufferD3DDetail::Create<T>(size, usage, &m_buffer), Derived::CreateText, __LINE__);
}

template <typename T, typename Interface, typename Derived> BufferD3D<T, Interface, Derived>::~BufferD3D()
{
    unlock();
    if (m_buffer)
        m_buffer->Release();
}

template <typename T, typename Interface, typename Derived>
T* BufferD3D<T, Interface, Derived>::lockRange(UINT first, UINT count, DWORD flags, const char* lockText)
{
    void* data = nullptr;
    enforce(m_buffer->Lock(first * sizeof(T), count * sizeof(T), &data, flags), lockText, __LINE__);
    m_locked = true;
    return static_cast<T*>(data);
}

template <typename T, typename Interface, typename Derived>
T* BufferD3D<T, Interface, Derived>::append(UINT count, UINT& start, const char* lockText)
{
    if (m_locked)
        return nullptr;
    const UINT end = m_currentPosition + count;
    if (end > m_size) {
        V3D_ASSERT(end <= m_size);
        return nullptr;
    }
    T* data = lockRange(m_currentPosition, count, D3DLOCK_NOSYSLOCK, lockText);
    start = m_currentPosition;
    m_currentPosition = end;
    return data;
}

template <typename T, typename Interface, typename Derived> void BufferD3D<T, Interface, Derived>::unlock()
{
    if (!m_locked)
        return;
    m_locked = false;
    enforce(m_buffer->Unlock(), Derived::UnlockText, __LINE__);
}

template <typename T, typename Interface, typename Derived>
void BufferD3D<T, Interface, Derived>::write(const T* data, UINT count)
{
    // A lock of size 0 would take the whole buffer; an empty array has nothing to write.
    if (count == 0)
        return;
    UINT start = 0;
    if (T* buffer = static_cast<Derived*>(this)->lock(count, start))
        std::memcpy(buffer, data, count * sizeof(T));
    unlock();
}

}
