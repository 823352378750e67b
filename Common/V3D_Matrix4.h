#pragma once
// 4x4 float matrix, row-major (element [i][j] is float 4i+j), transforming column vectors:
// the translation lives in [0][3], [1][3], [2][3]. Default: identity.
#include "V3D_Matrix3.h"
#include "V3D_TemplateVector3.h"
#include "V3D_TemplateVector4.h"

namespace Vantor3D {

class Matrix4 {
public:
    Matrix4() { setIdentity(); }
    Matrix4(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13, float m20,
            float m21, float m22, float m23, float m30, float m31, float m32, float m33);

    void setIdentity();
    void zero();
    void setDiagonal(float value);
    void setTranslation(float x, float y, float z);
    void setTranslation(const Vector3& v) { setTranslation(v.x(), v.y(), v.z()); }
    Vector3 getTranslation() const { return Vector3(m_elements[3], m_elements[7], m_elements[11]); }
    void setScale(const Vector3& v);
    // Copies the 3x3 part and keeps the rest, translation included.
    void setRotation(const Matrix3& m);
    // Replaces the whole matrix by the embedded 3x3 one; any translation is lost.
    Matrix4 operator=(const Matrix3& m);

    Matrix4 operator*(const Matrix4& m) const;
    Matrix4& operator*=(const Matrix4& m);
    Matrix4 transposed() const;
    void transpose();
    Vector4 transform(const Vector4& v) const;
    // The general inverse; a singular matrix has none and gives the identity.
    Matrix4 inverted() const;

    float* operator[](int row) { return m_elements + 4 * row; }
    const float* operator[](int row) const { return m_elements + 4 * row; }
#define V3D_MATRIX4_ELEMENT(i, j) \
    float& m##i##j() { return m_elements[4 * i + j]; } \
    float m##i##j() const { return m_elements[4 * i + j]; }
    V3D_MATRIX4_ELEMENT(0, 0) V3D_MATRIX4_ELEMENT(0, 1) V3D_MATRIX4_ELEMENT(0, 2) V3D_MATRIX4_ELEMENT(0, 3)
    V3D_MATRIX4_ELEMENT(1, 0) V3D_MATRIX4_ELEMENT(1, 1) V3D_MATRIX4_ELEMENT(1, 2) V3D_MATRIX4_ELEMENT(1, 3)
    V3D_MATRIX4_ELEMENT(2, 0) V3D_MATRIX4_ELEMENT(2, 1) V3D_MATRIX4_ELEMENT(2, 2) V3D_MATRIX4_ELEMENT(2, 3)
    V3D_MATRIX4_ELEMENT(3, 0) V3D_MATRIX4_ELEMENT(3, 1) V3D_MATRIX4_ELEMENT(3, 2) V3D_MATRIX4_ELEMENT(3, 3)
#undef V3D_MATRIX4_ELEMENT
    float* begin() { return m_elements; }
    float* end() { return m_elements + 16; }
    const float* begin() const { return m_elements; }
    const float* end() const { return m_elements + 16; }

private:
    float m_elements[16];
};

}
