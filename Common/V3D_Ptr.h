#pragma once
// Shared, reference-counted handle. Every Ptr, also an empty one, holds a counter.
#include "V3D_PtrBase.h"
#include "V3D_ReferenceCounted.h"

namespace Vantor3D {

template <typename T> class WeakPtr;

template <typename T> class Ptr : public PtrBase<T> {
public:
    Ptr() : PtrBase<T>(nullptr), m_counter(new Detail::ReferenceCountedBase(1, 1)) {}

    template <typename U>
    Ptr(U* pointee) : PtrBase<T>(pointee), m_counter(new Detail::ReferenceCounted<U>(pointee, 1, 1)) {}

    Ptr(const Ptr& other) : PtrBase<T>(other.m_pointee), m_counter(other.m_counter) { m_counter->addRef(); }

    template <typename U>
    Ptr(const Ptr<U>& other)
        : PtrBase<T>(static_cast<T*>(other.dumb())), m_counter(other.m_counter)
    {
        m_counter->addRef();
    }

    ~Ptr() { m_counter->release(); }

    Ptr& operator=(const Ptr& other)
    {
        this->m_pointee = other.m_pointee;
        assignCounter(other.m_counter);
        return *this;
    }

    template <typename U> Ptr& operator=(const Ptr<U>& other)
    {
        this->m_pointee = static_cast<T*>(other.dumb());
        assignCounter(other.m_counter);
        return *this;
    }

    // Takes ownership of pointee with a new counter, then lets go of the old object.
    template <typename U> void reset(U* pointee)
    {
        if (static_cast<T*>(pointee) == this->m_pointee && pointee)
            return;  // already held: keep it rather than delete what we are handed
        Detail::ReferenceCountedBase* counter = new Detail::ReferenceCounted<U>(pointee, 1, 1);
        this->m_pointee = pointee;
        m_counter->release();
        m_counter = counter;
    }

    // Number of Ptr handles sharing the object (for tests and diagnostics).
    int32_t getStrongCount() const { return m_counter->getStrongCount(); }
    int32_t getTotalCount() const { return m_counter->getTotalCount(); }

private:
    template <typename U> friend class Ptr;
    template <typename U> friend class WeakPtr;

    // The new counter is counted up before the old one is counted down, so assigning a
    // handle to itself keeps the object alive.
    void assignCounter(Detail::ReferenceCountedBase* counter)
    {
        counter->addRef();
        m_counter->release();
        m_counter = counter;
    }

    Detail::ReferenceCountedBase* m_counter;
};

}
