/*
 * Four-component vector over the same CRTP component base, with value and reference accessors for
 * x, y, z and w. Vector4 is the float form.
 */
#pragma once
#include "V3D_TemplateComponents.h"
#include "V3D_TemplateVector3.h"

namespace Vantor3D {

template <typename T> class TemplateVector4 : public TemplateComponents<T, 4, TemplateVector4<T>> {
    typedef TemplateComponents<T, 4, TemplateVector4<T>> Base;
    using Base::m_components;

public:
    TemplateVector4() = default;
    TemplateVector4(T x, T y, T z, T w) : Base(x, y, z, w) {}
    /* This constructor is not explicit, so a Vector3 converts implicitly wherever a
       TemplateVector4 is expected, with w set to 1: (2,3,4) becomes (2,3,4,1). */
    TemplateVector4(const TemplateVector3<T>& v) : Base(v.x(), v.y(), v.z(), T(1)) {}

    T x() const { return m_components[0]; }
    T y() const { return m_components[1]; }
    T z() const { return m_components[2]; }
    T w() const { return m_components[3]; }
    T& x() { return m_components[0]; }
    T& y() { return m_components[1]; }
    T& z() { return m_components[2]; }
    T& w() { return m_components[3]; }
};

typedef TemplateVector4<float> Vector4;

}
