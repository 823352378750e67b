#include "V3D_Matrix4.h"

namespace Vantor3D {

Matrix4::Matrix4(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13, float m20,
                 float m21, float m22, float m23, float m30, float m31, float m32, float m33)
    : m_elements{m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33}
{
}

void Matrix4::setIdentity()
{
    zero();
    setDiagonal(1);
}

void Matrix4::zero()
{
    for (float& element : m_elements)
        element = 0;
}

void Matrix4::setDiagonal(float value)
{
    for (int i = 0; i < 4; ++i)
        (*this)[i][i] = value;
}

void Matrix4::setTranslation(float x, float y, float z)
{
    m_elements[3] = x;
    m_elements[7] = y;
    m_elements[11] = z;
}

void Matrix4::setScale(const Vector3& v)
{
    m_elements[0] = v.x();
    m_elements[5] = v.y();
    m_elements[10] = v.z();
}

void Matrix4::setRotation(const Matrix3& m)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            (*this)[i][j] = m[i][j];
}

Matrix4 Matrix4::operator=(const Matrix3& m)
{
    setIdentity();
    setRotation(m);
    return *this;
}

Matrix4 Matrix4::operator*(const Matrix4& m) const
{
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += (*this)[i][k] * m[k][j];
            r[i][j] = sum;
        }
    return r;
}

Matrix4& Matrix4::operator*=(const Matrix4& m)
{
    *this = *this * m;
    return *this;
}

Matrix4 Matrix4::transposed() const
{
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r[i][j] = (*this)[j][i];
    return r;
}

void Matrix4::transpose()
{
    *this = transposed();
}

Vector4 Matrix4::transform(const Vector4& v) const
{
    float r[4];
    for (int i = 0; i < 4; ++i) {
        const float* row = (*this)[i];
        r[i] = row[0] * v.x() + row[1] * v.y() + row[2] * v.z() + row[3] * v.w();
    }
    return Vector4(r[0], r[1], r[2], r[3]);
}

}
