#include "V3D_Assert.h"
#include "V3D_ExceptionBase.h"

namespace Vantor3D {

template <typename T> T* VertexBufferDynamicD3D<T>::lock(UINT count, UINT& start)
{
    if (this->m_locked)
        return nullptr;
    if (count > this->m_size) {
        V3D_ASSERT(count <= this->m_size);
        return nullptr;
    }
    // Append behind the data of earlier draws; start over only when the request no longer fits.
    UINT rangeStart = 0;
    DWORD flags = D3DLOCK_DISCARD | D3DLOCK_NOSYSLOCK;
    if (this->m_currentPosition + count <= this->m_size) {
        rangeStart = this->m_currentPosition;
        flags = D3DLOCK_NOOVERWRITE | D3DLOCK_NOSYSLOCK;
    }
    T* data = this->lockRange(rangeStart, count, flags, V3D_ENFORCEMENT_TEXT(Lock, "Unable to lock vertexbuffer"));
    start = rangeStart;
    this->m_currentPosition = rangeStart + count;
    return data;
}

}
