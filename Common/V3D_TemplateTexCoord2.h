/*
 * Two-component texture coordinate, with u and v naming components 0 and 1. It is zero by default,
 * and TexCoord2 is the float form.
 */
#pragma once
#include "V3D_TemplateComponents.h"

namespace Vantor3D {

template <typename T> class TemplateTexCoord2 : public TemplateComponents<T, 2, TemplateTexCoord2<T>> {
    typedef TemplateComponents<T, 2, TemplateTexCoord2<T>> Base;
    using Base::m_components;

public:
    TemplateTexCoord2() = default;
    TemplateTexCoord2(T u, T v) : Base(u, v) {}

    T u() const { return m_components[0]; }
    T v() const { return m_components[1]; }
    T& u() { return m_components[0]; }
    T& v() { return m_components[1]; }
};

typedef TemplateTexCoord2<float> TexCoord2;

}
