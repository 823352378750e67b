#pragma once

namespace Vantor3D {

template <typename T> class TemplateTexCoord3 {
public:
    TemplateTexCoord3() : m_components{0, 0, 0} {}
    TemplateTexCoord3(T u, T v, T w) : m_components{u, v, w} {}

    T u() const { return m_components[0]; }
    T v() const { return m_components[1]; }
    T w() const { return m_components[2]; }
    T& u() { return m_components[0]; }
    T& v() { return m_components[1]; }
    T& w() { return m_components[2]; }
    const T* begin() const { return m_components; }

private:
    T m_components[3];
};

typedef TemplateTexCoord3<float> TexCoord3;

}
