#pragma once

namespace Vantor3D {

// Deletes one element of a list of owned pointers (for std::for_each).
template <typename T> void DeletePointer(T* pointer)
{
    delete pointer;
}

}
