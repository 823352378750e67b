#pragma once
namespace Vantor3D {

// Releases a COM object when there is one and forgets it.
template <typename T> void ReleaseCom(T*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}

}
