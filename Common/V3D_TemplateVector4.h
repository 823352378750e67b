#pragma once
#include "V3D_MathFunctions.h"
#include "V3D_TemplateVector3.h"

namespace Vantor3D {

template <typename T> class TemplateVector4 {
public:
    TemplateVector4() : m_components{0, 0, 0, 0} {}
    TemplateVector4(T x, T y, T z, T w) : m_components{x, y, z, w} {}
    TemplateVector4(const TemplateVector3<T>& v) : m_components{v.x(), v.y(), v.z(), T(1)} {}

    T x() const { return m_components[0]; }
    T y() const { return m_components[1]; }
    T z() const { return m_components[2]; }
    T w() const { return m_components[3]; }
    T& x() { return m_components[0]; }
    T& y() { return m_components[1]; }
    T& z() { return m_components[2]; }
    T& w() { return m_components[3]; }
    T operator[](int i) const { return m_components[i]; }

    TemplateVector4& operator+=(const TemplateVector4& v)
    {
        for (int i = 0; i < 4; ++i)
            m_components[i] += v.m_components[i];
        return *this;
    }

    // Each component to [0, 1]; a NaN becomes 1.
    void clamp()
    {
        for (int i = 0; i < 4; ++i)
            m_components[i] = FloatMax(FloatMin(m_components[i], 1), 0);
    }

    const T* begin() const { return m_components; }
    const T* end() const { return m_components + 4; }

private:
    T m_components[4];
};

typedef TemplateVector4<float> Vector4;

}
