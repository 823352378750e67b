/*
 * Each derived type passes itself as Derived, so arithmetic takes and returns that exact type and
 * never mixes, say, a colour with a texture coordinate. Binary operators copy the object as
 * Derived and then apply the compound form.
 */
#pragma once
// Storage and component-wise arithmetic shared by the vector, colour and texture-coordinate
// templates: N components of type T, contiguous, zero by default.
#include "V3D_MathFunctions.h"

namespace Vantor3D {

template <typename T, int N, typename Derived> class TemplateComponents {
public:
    // No bounds check: i must lie in 0 to N-1.
    T operator[](int i) const { return m_components[i]; }
    const T* begin() const { return m_components; }
    const T* end() const { return m_components + N; }

    Derived& operator+=(const Derived& other)
    {
        for (int i = 0; i < N; ++i)
            m_components[i] += other.begin()[i];
        return self();
    }
    Derived& operator-=(const Derived& other)
    {
        for (int i = 0; i < N; ++i)
            m_components[i] -= other.begin()[i];
        return self();
    }
    Derived& operator*=(T scale)
    {
        for (int i = 0; i < N; ++i)
            m_components[i] *= scale;
        return self();
    }
    Derived operator+(const Derived& other) const { return Derived(self()) += other; }
    Derived operator-(const Derived& other) const { return Derived(self()) -= other; }
    Derived operator*(T scale) const { return Derived(self()) *= scale; }

    // Each component to [0, 1]; a NaN becomes 1.
    void clamp()
    {
        for (int i = 0; i < N; ++i)
            m_components[i] = FloatMax(FloatMin(m_components[i], 1), 0);
    }

protected:
    // The empty braces value-initialise every component, which for float means 0.
    TemplateComponents() : m_components{} {}
    // More than N values fails to compile. Fewer zero the remaining components.
    template <typename... Values> explicit TemplateComponents(Values... values) : m_components{values...} {}

    T m_components[N];

private:
    // Valid only because every Derived inherits from this class.
    Derived& self() { return static_cast<Derived&>(*this); }
    const Derived& self() const { return static_cast<const Derived&>(*this); }
};

}
