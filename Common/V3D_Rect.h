#pragma once

namespace Vantor3D {

// A rectangle relative to the size of a render target (0 to 1). Default: the whole target.
class Rect {
public:
    Rect() : m_left(0), m_top(0), m_right(1), m_bottom(1) {}
    Rect(float left, float top, float right, float bottom) : m_left(left), m_top(top), m_right(right), m_bottom(bottom) {}

    float left() const { return m_left; }
    float top() const { return m_top; }
    float right() const { return m_right; }
    float bottom() const { return m_bottom; }

private:
    float m_left, m_top, m_right, m_bottom;
};

}
