/*
 * Three-component vector over any arithmetic type, built on the CRTP base TemplateComponents,
 * which holds the storage and the component-wise operators. Accessors come in value and reference
 * forms, so components can be read on const vectors and assigned on mutable ones. Dot, cross,
 * length and normalize build on those accessors. Vector3 is the float form.
 */
#pragma once
#include "V3D_TemplateComponents.h"

#include <cmath>

namespace Vantor3D {

template <typename T> class TemplateVector3 : public TemplateComponents<T, 3, TemplateVector3<T>> {
    typedef TemplateComponents<T, 3, TemplateVector3<T>> Base;
    using Base::m_components;

public:
    TemplateVector3() = default;
    TemplateVector3(T x, T y, T z) : Base(x, y, z) {}

    T x() const { return m_components[0]; }
    T y() const { return m_components[1]; }
    T z() const { return m_components[2]; }
    T& x() { return m_components[0]; }
    T& y() { return m_components[1]; }
    T& z() { return m_components[2]; }

    using Base::operator*;
    T dot(const TemplateVector3& v) const { return x() * v.x() + y() * v.y() + z() * v.z(); }
    // Vector times vector gives the dot product. The using-declaration above keeps the base's
    // operator* overloads callable, because declaring operator* here would otherwise hide them.
    T operator*(const TemplateVector3& v) const { return dot(v); }

    TemplateVector3 cross(const TemplateVector3& v) const
    {
        // Example: (1,0,0) cross (0,1,0) gives (0*0-0*1, 0*0-1*0, 1*1-0*0) = (0,0,1).
        return TemplateVector3(y() * v.z() - z() * v.y(), z() * v.x() - x() * v.z(), x() * v.y() - y() * v.x());
    }

    T lengthSquared() const
    {
        T sum = 0;
        for (int i = 0; i < 3; ++i)
            sum += Square(m_components[i]);
        return sum;
    }
    T length() const { return std::sqrt(lengthSquared()); }

    // A zero-length vector stays the zero vector.
    TemplateVector3& normalize()
    {
        const T len = length();
        if (len == 0)
            return *this;
        // One division and three multiplies instead of three divisions.
        const T inv = T(1) / len;
        return *this *= inv;
    }
    TemplateVector3 normalized() const { return TemplateVector3(*this).normalize(); }
};

typedef TemplateVector3<float> Vector3;

}
