#pragma once
// 3x3 float matrix, row-major: element [i][j] is float 3i+j. Default: identity.

namespace Vantor3D {

class Matrix3 {
public:
    Matrix3() { setIdentity(); }

    void set(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22);
    void setIdentity();
    void zero();
    void setDiagonal(float value);
    // Euler rotation in radians: (Rx·Ry)·Rz, so z acts first on a column vector.
    void setRotation(float x, float y, float z);

    Matrix3 operator*(const Matrix3& m) const;

    float* operator[](int row) { return m_elements + 3 * row; }
    const float* operator[](int row) const { return m_elements + 3 * row; }
    float m00() const { return m_elements[0]; }
    float m01() const { return m_elements[1]; }
    float m02() const { return m_elements[2]; }
    float m10() const { return m_elements[3]; }
    float m11() const { return m_elements[4]; }
    float m12() const { return m_elements[5]; }
    float m20() const { return m_elements[6]; }
    float m21() const { return m_elements[7]; }
    float m22() const { return m_elements[8]; }
    const float* begin() const { return m_elements; }
    const float* end() const { return m_elements + 9; }

private:
    float m_elements[9];
};

}
