#pragma once

namespace Vantor3D {

template <typename T> class TemplateColor3 {
public:
    TemplateColor3() : m_components{0, 0, 0} {}
    TemplateColor3(T r, T g, T b) : m_components{r, g, b} {}

    T r() const { return m_components[0]; }
    T g() const { return m_components[1]; }
    T b() const { return m_components[2]; }
    T& r() { return m_components[0]; }
    T& g() { return m_components[1]; }
    T& b() { return m_components[2]; }
    const T* begin() const { return m_components; }

private:
    T m_components[3];
};

typedef TemplateColor3<float> Color3;

}
