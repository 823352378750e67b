/*
 * Holds the raw pointee shared by Ptr and ScopedPtr and guards dereference. The arrow and star
 * operators assert and then throw NullPointerException on null. dumb, the conversion to T* and
 * operator! read the pointer without any check.
 */
#pragma once
// The part of Ptr and ScopedPtr that holds the pointee and guards access to it.
#include "V3D_ExceptionBase.h"

namespace Vantor3D {

template <typename T> class PtrBase {
public:
    PtrBase() : m_pointee(nullptr) {}
    PtrBase(T* pointee) : m_pointee(pointee) {}
    ~PtrBase() = default;

    T* dumb() const { return m_pointee; }
    operator T*() const { return dumb(); }
    bool operator!() const { return m_pointee == nullptr; }

    T* operator->() const
    {
        if (!m_pointee) {
            V3D_ASSERT_FALSE_AT("Common/V3D_PtrBase.h", 48);
            V3D_THROW(NullPointerException, "Unable to dereference null-pointer");
        }
        return m_pointee;
    }

    T& operator*() const
    {
        if (!m_pointee) {
            V3D_ASSERT_FALSE_AT("Common/V3D_PtrBase.h", 27);
            V3D_THROW(NullPointerException, "Unable to dereference a null-pointer");
        }
        return *m_pointee;
    }

protected:
    // Set by the derived handles. PtrBase never frees it.
    T* m_pointee;
};

}
