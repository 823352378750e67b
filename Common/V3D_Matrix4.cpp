/*
 * Row-major 4x4 operations for column vectors. The setters write fixed slots: translation in the
 * fourth column, scale on the diagonal, rotation in the upper-left 3x3. Products and transform
 * take row-by-column sums, and inverted builds the inverse from cofactors.
 */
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
    // Writes indices 0, 5, 10 and 15 and leaves every other element as it is.
    for (int i = 0; i < 4; ++i)
        (*this)[i][i] = value;
}

void Matrix4::setTranslation(float x, float y, float z)
{
    // Slots 3, 7 and 11 are [0][3], [1][3] and [2][3]; the rotation part is kept.
    m_elements[3] = x;
    m_elements[7] = y;
    m_elements[11] = z;
}

void Matrix4::setScale(const Vector3& v)
{
    // Only the diagonal is written, so calling this after setRotation overwrites the rotation's
    // diagonal entries.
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
    // Reset first so the fourth row and column come from the identity, not from the old matrix.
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
        // Dot product of row i with v. With w = 1 the translation column adds in; with w = 0 it
        // does not.
        r[i] = row[0] * v.x() + row[1] * v.y() + row[2] * v.z() + row[3] * v.w();
    }
    return Vector4(r[0], r[1], r[2], r[3]);
}

Matrix4 Matrix4::inverted() const
{
    // Cofactors from the 2x2 minors of the upper and lower row pairs.
    const float* m = m_elements;
    // s0..s5 are the 2x2 determinants of rows 0 and 1 over each pair of columns, and c0..c5 are
    // those of rows 2 and 3. The determinant is the Laplace expansion over these pairs.
    const float s0 = m[0] * m[5] - m[4] * m[1];
    const float s1 = m[0] * m[6] - m[4] * m[2];
    const float s2 = m[0] * m[7] - m[4] * m[3];
    const float s3 = m[1] * m[6] - m[5] * m[2];
    const float s4 = m[1] * m[7] - m[5] * m[3];
    const float s5 = m[2] * m[7] - m[6] * m[3];
    const float c5 = m[10] * m[15] - m[14] * m[11];
    const float c4 = m[9] * m[15] - m[13] * m[11];
    const float c3 = m[9] * m[14] - m[13] * m[10];
    const float c2 = m[8] * m[15] - m[12] * m[11];
    const float c1 = m[8] * m[14] - m[12] * m[10];
    const float c0 = m[8] * m[13] - m[12] * m[9];
    const float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // Only an exact zero takes this path; any other determinant, however small, is divided by.
    if (det == 0.0f)
        return Matrix4();
    const float d = 1.0f / det;
    return Matrix4((m[5] * c5 - m[6] * c4 + m[7] * c3) * d, (-m[1] * c5 + m[2] * c4 - m[3] * c3) * d,
                   (m[13] * s5 - m[14] * s4 + m[15] * s3) * d, (-m[9] * s5 + m[10] * s4 - m[11] * s3) * d,
                   (-m[4] * c5 + m[6] * c2 - m[7] * c1) * d, (m[0] * c5 - m[2] * c2 + m[3] * c1) * d,
                   (-m[12] * s5 + m[14] * s2 - m[15] * s1) * d, (m[8] * s5 - m[10] * s2 + m[11] * s1) * d,
                   (m[4] * c4 - m[5] * c2 + m[7] * c0) * d, (-m[0] * c4 + m[1] * c2 - m[3] * c0) * d,
                   (m[12] * s4 - m[13] * s2 + m[15] * s0) * d, (-m[8] * s4 + m[9] * s2 - m[11] * s0) * d,
                   (-m[4] * c3 + m[5] * c1 - m[6] * c0) * d, (m[0] * c3 - m[1] * c1 + m[2] * c0) * d,
                   (-m[12] * s3 + m[13] * s1 - m[14] * s0) * d, (m[8] * s3 - m[9] * s1 + m[10] * s0) * d);
}

}
