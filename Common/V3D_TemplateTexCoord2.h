#pragma once

namespace Vantor3D {

template <typename T> class TemplateTexCoord2 {
public:
    TemplateTexCoord2() : m_components{0, 0} {}
    TemplateTexCoord2(T u, T v) : m_components{u, v} {}

    T u() const { return m_components[0]; }
    T v() const { return m_components[1]; }
    T& u() { return m_components[0]; }
    T& v() { return m_components[1]; }
    const T* begin() const { return m_components; }

private:
    T m_components[2];
};

typedef TemplateTexCoord2<float> TexCoord2;

}
