#include "V3D_Assert.h"
#include "V3D_ExceptionBase.h"

namespace Vantor3D {

template <typename T> T* IndexBufferStaticD3D<T>::lock(UINT count, UINT& start)
{
    if (this->m_locked)
        V3D_THROW(GeneralException, "The buffer is already locked");
    V3D_ENFORCE(this->m_currentPosition + count <= this->m_size, "Not enough space in index buffer");
    return this->append(count, start, V3D_ENFORCEMENT_TEXT(Lock, "Unable to lock static index buffer"));
}

}
