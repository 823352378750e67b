/*
 * Four-component colour with r, g, b and a naming components 0 to 3. The explicit single-value
 * constructor fills all four, so TemplateColor4(1.0f) gives (1, 1, 1, 1). Being explicit, it never
 * converts a bare scalar implicitly.
 */
#pragma once
#include "V3D_TemplateComponents.h"

namespace Vantor3D {

template <typename T> class TemplateColor4 : public TemplateComponents<T, 4, TemplateColor4<T>> {
    typedef TemplateComponents<T, 4, TemplateColor4<T>> Base;
    using Base::m_components;

public:
    TemplateColor4() = default;
    TemplateColor4(T r, T g, T b, T a) : Base(r, g, b, a) {}
    explicit TemplateColor4(T value) : Base(value, value, value, value) {}

    T r() const { return m_components[0]; }
    T g() const { return m_components[1]; }
    T b() const { return m_components[2]; }
    T a() const { return m_components[3]; }
    T& r() { return m_components[0]; }
    T& g() { return m_components[1]; }
    T& b() { return m_components[2]; }
    T& a() { return m_components[3]; }
};

typedef TemplateColor4<float> Color4;

}
