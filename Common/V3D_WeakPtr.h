#pragma once
// Records an object with a weak hold on its counter: keeps the counter alive, not the object.
#include "V3D_Ptr.h"

namespace Vantor3D {

template <typename T> class WeakPtr {
public:
    WeakPtr() : m_counter(new Detail::ReferenceCountedBase(0, 1)), m_pointee(nullptr) {}
    WeakPtr(const WeakPtr&) = delete;
    ~WeakPtr() { m_counter->releaseWeakRef(); }

    template <typename U> WeakPtr& operator=(const Ptr<U>& handle)
    {
        m_pointee = static_cast<T*>(handle.dumb());
        handle.m_counter->addWeakRef();
        m_counter->releaseWeakRef();
        m_counter = handle.m_counter;
        return *this;
    }

    WeakPtr& operator=(const WeakPtr&) = delete;

    // The recorded pointer; only meaningful while some Ptr keeps the object alive.
    T* dumb() const { return m_pointee; }

private:
    Detail::ReferenceCountedBase* m_counter;
    T* m_pointee;
};

}
