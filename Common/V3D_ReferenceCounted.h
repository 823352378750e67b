#pragma once
// The shared counter behind Ptr and WeakPtr. Counts change without atomics: handles belong
// to the program's one thread.
#include <cstdint>

namespace Vantor3D {
namespace Detail {

class ReferenceCountedBase {
public:
    ReferenceCountedBase(int32_t strongCount, int32_t totalCount)
        : m_strongCount(strongCount), m_totalCount(totalCount) {}
    virtual ~ReferenceCountedBase() = default;

    void addRef()
    {
        ++m_strongCount;
        ++m_totalCount;
    }

    // The object goes with the last strong hold, the counter with the last hold of any kind.
    // GCC 12, inlining two handles' releases, cannot see that the counts keep the counter
    // alive for the second and warns of a use after free in optimised builds.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuse-after-free"
#endif
    void release()
    {
        --m_strongCount;
        --m_totalCount;
        if (m_strongCount <= 0)
            dispose();
        if (m_totalCount <= 0)
            deleteSelf();
    }
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic pop
#endif

    void addWeakRef() { ++m_totalCount; }

    void releaseWeakRef()
    {
        --m_totalCount;
        if (m_totalCount <= 0)
            deleteSelf();
    }

    int32_t getStrongCount() const { return m_strongCount; }
    int32_t getTotalCount() const { return m_totalCount; }

    virtual void dispose() {}
    virtual void deleteSelf() { delete this; }

private:
    int32_t m_strongCount;
    int32_t m_totalCount;
};

template <typename T> class ReferenceCounted : public ReferenceCountedBase {
public:
    ReferenceCounted(T* object, int32_t strongCount, int32_t totalCount)
        : ReferenceCountedBase(strongCount, totalCount), m_object(object) {}
    ~ReferenceCounted() override = default;

    void dispose() override
    {
        if (m_object)
            m_object->deleteSelf();
    }

private:
    T* m_object;
};

}
}
