#pragma once
// Single owner of one object.
#include "V3D_PtrBase.h"

namespace Vantor3D {

template <typename T> class ScopedPtr : public PtrBase<T> {
public:
    ScopedPtr() : PtrBase<T>(nullptr) {}
    explicit ScopedPtr(T* pointee) : PtrBase<T>(pointee) {}
    ScopedPtr(const ScopedPtr&) = delete;
    ScopedPtr& operator=(const ScopedPtr&) = delete;

    // The pointer stays in the handle while the object's destructor runs, so code called
    // from that destructor still reaches the object through the handle.
    ~ScopedPtr()
    {
        if (this->m_pointee)
            delete this->m_pointee;
    }

    template <typename U> void reset(U* pointee)
    {
        if (static_cast<T*>(pointee) == this->m_pointee)
            return;
        if (this->m_pointee)
            delete this->m_pointee;
        this->m_pointee = pointee;
    }

    void reset(std::nullptr_t = nullptr)
    {
        T* old = this->m_pointee;
        if (old)
            delete old;
        this->m_pointee = nullptr;
    }

    T* release()
    {
        T* pointee = this->m_pointee;
        this->m_pointee = nullptr;
        return pointee;
    }
};

}
