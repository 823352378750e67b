/*
 * Three-component colour built on TemplateComponents, with r, g and b naming components 0 to 2.
 * Default construction zeroes all three, and Color3 is the float form.
 */
#pragma once
#include "V3D_TemplateComponents.h"

namespace Vantor3D {

template <typename T> class TemplateColor3 : public TemplateComponents<T, 3, TemplateColor3<T>> {
    typedef TemplateComponents<T, 3, TemplateColor3<T>> Base;
    using Base::m_components;

public:
    TemplateColor3() = default;
    TemplateColor3(T r, T g, T b) : Base(r, g, b) {}

    T r() const { return m_components[0]; }
    T g() const { return m_components[1]; }
    T b() const { return m_components[2]; }
    T& r() { return m_components[0]; }
    T& g() { return m_components[1]; }
    T& b() { return m_components[2]; }
};

typedef TemplateColor3<float> Color3;

}
