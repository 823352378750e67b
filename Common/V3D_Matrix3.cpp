/*
 * Row-major 3x3 operations. set fills the nine floats row by row, setIdentity clears the matrix
 * and then writes the diagonal, and setRotation builds the three axis rotations and multiplies
 * them with the row-by-column product.
 */
#include "V3D_Matrix3.h"

#include <cmath>

namespace Vantor3D {

void Matrix3::set(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22)
{
    const float values[9] = {m00, m01, m02, m10, m11, m12, m20, m21, m22};
    for (int i = 0; i < 9; ++i)
        m_elements[i] = values[i];
}

void Matrix3::setIdentity()
{
    zero();
    setDiagonal(1);
}

void Matrix3::zero()
{
    for (float& element : m_elements)
        element = 0;
}

void Matrix3::setDiagonal(float value)
{
    m_elements[0] = m_elements[4] = m_elements[8] = value;
}

void Matrix3::setRotation(float x, float y, float z)
{
    // With x = 0, Rx is the identity and the result is Ry·Rz; all angles are in radians.
    const float cx = std::cos(x), sx = std::sin(x);
    const float cy = std::cos(y), sy = std::sin(y);
    const float cz = std::cos(z), sz = std::sin(z);
    Matrix3 rx, ry, rz;
    rx.set(1, 0, 0, 0, cx, -sx, 0, sx, cx);
    ry.set(cy, 0, sy, 0, 1, 0, -sy, 0, cy);
    rz.set(cz, -sz, 0, sz, cz, 0, 0, 0, 1);
    *this = (rx * ry) * rz;
}

Matrix3 Matrix3::operator*(const Matrix3& m) const
{
    Matrix3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            float sum = 0;
            for (int k = 0; k < 3; ++k)
                sum += (*this)[i][k] * m[k][j];
            r[i][j] = sum;
        }
    return r;
}

}
