#pragma once
#include "V3D_MathFunctions.h"

namespace Vantor3D {

template <typename T> class TemplateColor4 {
public:
    TemplateColor4() : m_components{0, 0, 0, 0} {}
    TemplateColor4(T r, T g, T b, T a) : m_components{r, g, b, a} {}
    explicit TemplateColor4(T value) : m_components{value, value, value, value} {}

    T r() const { return m_components[0]; }
    T g() const { return m_components[1]; }
    T b() const { return m_components[2]; }
    T a() const { return m_components[3]; }
    T& r() { return m_components[0]; }
    T& g() { return m_components[1]; }
    T& b() { return m_components[2]; }
    T& a() { return m_components[3]; }
    T operator[](int i) const { return m_components[i]; }

    TemplateColor4& operator+=(const TemplateColor4& c)
    {
        for (int i = 0; i < 4; ++i)
            m_components[i] += c.m_components[i];
        return *this;
    }
    TemplateColor4& operator-=(const TemplateColor4& c)
    {
        for (int i = 0; i < 4; ++i)
            m_components[i] -= c.m_components[i];
        return *this;
    }
    TemplateColor4 operator-(const TemplateColor4& c) const { return TemplateColor4(*this) -= c; }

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

typedef TemplateColor4<float> Color4;

}
