#pragma once
// Single owner of an array made with new[]. It holds no length: the upper bound is the caller's.
#include "V3D_ExceptionBase.h"

#include <cstdint>

namespace Vantor3D {

template <typename T> class ArrayPtr {
public:
    explicit ArrayPtr(T* array = nullptr) : m_array(array) {}
    ArrayPtr(const ArrayPtr&) = delete;
    ArrayPtr& operator=(const ArrayPtr&) = delete;
    ~ArrayPtr() { delete[] m_array; }

    void set(T* array)
    {
        if (m_array)
            V3D_THROW(GeneralException, "Pointee already exists");
        m_array = array;
    }

    T& operator[](int32_t index) const
    {
        if (index < 0)
            V3D_THROW(OutOfBoundsException, "The array is indexed outside the boundaries");
        return m_array[index];
    }

    T* get() const { return m_array; }

private:
    T* m_array;
};

}
