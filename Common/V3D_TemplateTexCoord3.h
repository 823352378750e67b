/*
 * Three-component texture coordinate, with u, v and w naming components 0 to 2. It is zero by
 * default, and TexCoord3 is the float form used by the serializer.
 */
#pragma once
#include "V3D_TemplateComponents.h"

namespace Vantor3D {

template <typename T> class TemplateTexCoord3 : public TemplateComponents<T, 3, TemplateTexCoord3<T>> {
    typedef TemplateComponents<T, 3, TemplateTexCoord3<T>> Base;
    using Base::m_components;

public:
    TemplateTexCoord3() = default;
    TemplateTexCoord3(T u, T v, T w) : Base(u, v, w) {}

    T u() const { return m_components[0]; }
    T v() const { return m_components[1]; }
    T w() const { return m_components[2]; }
    T& u() { return m_components[0]; }
    T& v() { return m_components[1]; }
    T& w() { return m_components[2]; }
};

typedef TemplateTexCoord3<float> TexCoord3;

}
