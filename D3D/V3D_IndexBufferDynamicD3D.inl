#include "V3D_Assert.h"
#include "V3D_ExceptionBase.h"

namespace Vantor3D {

template <typename T> T* IndexBufferDynamicD3D<T>::lock(UINT count, UINT& start)
{
    return this->append(count, start, V3D_ENFORCEMENT_TEXT(Lock, "Unable to lock dynamic index buffer!"));
}

}
