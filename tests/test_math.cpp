/*
 * Checks the math types: the order in which Matrix3 rotation angles act, how translation, scale
 * and an embedded 3×3 combine in a Matrix4, that products apply their right operand first,
 * transposes, and inverses that fall back to the identity for singular input, then vector and
 * color arithmetic, clamping, rounding and default values. Matrices are read through begin() row
 * by row, with the translation in the last column, and they act on column vectors.
 */
#include "V3D_Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Vantor3D;

namespace {
// Callers pass exactly 16 values, in the same row order as begin(); each element gets its own
// failure line.
void expectMatrix(const Matrix4& m, std::initializer_list<float> expected)
{
    const float* e = expected.begin();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m.begin()[i], e[i], 1e-6f) << "element " << i;
}
}

TEST(Matrix, RotationOrderIsRxRyRz)
{
    Matrix3 none;
    none.setRotation(0, 0, 0);
    for (int i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ(none.begin()[i], Matrix3().begin()[i]);

    const float theta = 0.3f;
    Matrix4 m;
    Matrix3 r;
    // A positive z angle turns the x axis toward +y, so (1, 0, 0) goes to (cos θ, sin θ, 0).
    r.setRotation(0, 0, theta);
    m = r;
    Vector4 v = m.transform(Vector4(1, 0, 0, 1));
    EXPECT_NEAR(v.x(), std::cos(theta), 1e-6f);
    EXPECT_NEAR(v.y(), std::sin(theta), 1e-6f);

    // z acts first, then x: (1,0,0) -> z 90 -> (0,1,0) -> x 90 -> (0,0,1)
    r.setRotation(float(M_PI / 2), 0, float(M_PI / 2));
    m = r;
    // w is 0 here, so only the rotation part of the matrix acts.
    v = m.transform(Vector4(1, 0, 0, 0));
    EXPECT_NEAR(v.x(), 0, 1e-6f);
    EXPECT_NEAR(v.y(), 0, 1e-6f);
    EXPECT_NEAR(v.z(), 1, 1e-6f);
}

TEST(Matrix, TranslationScaleAndEmbedding)
{
    Matrix4 m;
    m.setTranslation(1, 2, 3);
    // A Vector4 built from a Vector3 gets w = 1, so the point is moved; the direction below, with
    // w = 0, is not.
    Vector4 point = m.transform(Vector4(Vector3(10, 20, 30)));
    EXPECT_FLOAT_EQ(point.x(), 11);
    EXPECT_FLOAT_EQ(point.y(), 22);
    EXPECT_FLOAT_EQ(point.z(), 33);
    EXPECT_FLOAT_EQ(point.w(), 1);
    Vector4 direction = m.transform(Vector4(10, 20, 30, 0));
    EXPECT_FLOAT_EQ(direction.x(), 10);

    Matrix3 rotation;
    rotation.setRotation(0.1f, 0.2f, 0.3f);
    Matrix4 keeps = m;
    // setRotation replaces only the upper 3×3 and keeps the translation; setTranslation likewise
    // keeps the rotation.
    keeps.setRotation(rotation);
    EXPECT_FLOAT_EQ(keeps.m03(), 1);
    EXPECT_FLOAT_EQ(keeps.m33(), 1);
    keeps.setTranslation(Vector3(4, 5, 6));
    EXPECT_FLOAT_EQ(keeps.m00(), rotation.m00());

    Matrix4 embedded = m;
    // Assigning a Matrix3 instead resets the whole last column to (0, 0, 0, 1).
    embedded = rotation;
    EXPECT_FLOAT_EQ(embedded.m03(), 0);
    EXPECT_FLOAT_EQ(embedded.m13(), 0);
    EXPECT_FLOAT_EQ(embedded.m23(), 0);
    EXPECT_FLOAT_EQ(embedded.m33(), 1);

    Matrix4 scale;
    scale.setScale(Vector3(2, 3, 4));
    expectMatrix(scale, {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1});
}

TEST(Matrix, ProductActsRightFirstAndTranspose)
{
    Matrix4 translate, scale;
    translate.setTranslation(1, 0, 0);
    scale.setScale(Vector3(2, 2, 2));
    Vector4 v = (translate * scale).transform(Vector4(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(v.x(), 3);  // scaled, then moved
    Matrix4 combined = translate;
    // *= multiplies on the right, so combined equals translate * scale: a diagonal of 2 with the
    // translation 1 at index 3.
    combined *= scale;
    expectMatrix(combined, {2, 0, 0, 1, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1});
    expectMatrix(combined.transposed(), {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 0, 0, 1});
    combined.transpose();
    EXPECT_FLOAT_EQ(combined.m30(), 1);
    // [3][0] indexes row, then column, which is the same element as m30.
    EXPECT_FLOAT_EQ(combined[3][0], 1);
}

TEST(Matrix, InverseUndoesTheTransform)
{
    Matrix3 rotation;
    rotation.setRotation(0.3f, -1.1f, 2.0f);
    Matrix4 turn, move, scale;
    turn.setRotation(rotation);
    move.setTranslation(4, -5, 6);
    scale.setScale(Vector3(2, 0.5f, 3));
    // Scale acts first, then rotation, then translation; the 1e-5 tolerance allows for rounding
    // across three products and an inverse.
    const Matrix4 world = move * turn * scale;
    const Matrix4 inverse = world.inverted();
    const Matrix4 identity;
    const Matrix4 product = world * inverse;
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(product.begin()[i], identity.begin()[i], 1e-5f) << i;
    const Vector4 p = inverse.transform(world.transform(Vector4(1, 2, 3, 1)));
    EXPECT_NEAR(p.x(), 1, 1e-5f);
    EXPECT_NEAR(p.y(), 2, 1e-5f);
    EXPECT_NEAR(p.z(), 3, 1e-5f);
    EXPECT_NEAR(p.w(), 1, 1e-6f);

    Matrix4 flat;
    flat.setScale(Vector3(1, 0, 1));
    // A zero scale makes the matrix singular; inverted then returns the exact identity, which
    // EXPECT_EQ checks bit for bit.
    const Matrix4 none = flat.inverted();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(none.begin()[i], identity.begin()[i]) << i;
}

TEST(Vector, ArithmeticTable)
{
    Vector3 a(3, 0, 4);
    EXPECT_FLOAT_EQ(a.length(), 5);
    Vector3 n = a.normalized();
    EXPECT_FLOAT_EQ(n.x(), 0.6f);
    EXPECT_FLOAT_EQ(n.z(), 0.8f);
    // Normalizing the zero vector yields zeros rather than dividing by a zero length.
    Vector3 zero = Vector3().normalized();
    EXPECT_EQ(zero.x(), 0);
    EXPECT_FALSE(std::isnan(zero.y()));
    Vector3 parallel = Vector3(1, 2, 3).cross(Vector3(2, 4, 6));
    EXPECT_FLOAT_EQ(parallel.lengthSquared(), 0);
    Vector3 z = Vector3(1, 0, 0).cross(Vector3(0, 1, 0));
    EXPECT_FLOAT_EQ(z.z(), 1);
    // Between two Vector3 values, * is the dot product: 4 + 10 + 18 = 32.
    EXPECT_FLOAT_EQ(Vector3(1, 2, 3) * Vector3(4, 5, 6), 32);
    Vector3 sum = Vector3(1, 2, 3) + Vector3(1, 1, 1) - Vector3(0, 0, 1);
    EXPECT_FLOAT_EQ(sum.z(), 3);
    EXPECT_FLOAT_EQ((sum * 2).y(), 6);
    Vector4 fromV3(Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(fromV3.w(), 1);
}

TEST(Color, SubtractionClampAndSingleValue)
{
    const Color4 white(1, 1, 1, 1);
    const Color4 threshold(0.7f, 0.7f, 0.7f, 0);
    Color4 rest = white - threshold;
    EXPECT_NEAR(rest.r(), 0.3f, 1e-6f);
    EXPECT_FLOAT_EQ(rest.a(), 1);
    EXPECT_FLOAT_EQ(white.r(), 1);
    Color4 all(0.25f);
    EXPECT_FLOAT_EQ(all.g(), 0.25f);
    EXPECT_FLOAT_EQ(all.a(), 0.25f);

    Color4 c(-1, 0.5f, 2, std::numeric_limits<float>::quiet_NaN());
    // clamp limits each channel to [0, 1], and the NaN alpha comes out as 1.
    c.clamp();
    EXPECT_FLOAT_EQ(c.r(), 0);
    EXPECT_FLOAT_EQ(c.g(), 0.5f);
    EXPECT_FLOAT_EQ(c.b(), 1);
    EXPECT_FLOAT_EQ(c.a(), 1);
    Vector4 v(2, -2, 0.5f, 1);
    v.clamp();
    EXPECT_FLOAT_EQ(v.x(), 1);
    EXPECT_FLOAT_EQ(v.y(), 0);
}

TEST(MathFunctions, RoundToIntTruncatesAfterHalf)
{
    // Each case matches adding 0.5 and truncating toward zero: 2.5 gives 3.0, -1.7 gives -1.2 and
    // so -1, and 254.6 gives 255.1 and so 255.
    const struct {
        float in;
        int out;
    } cases[] = {{2.5f, 3}, {0.49f, 0}, {-1.7f, -1}, {0.5f, 1}, {254.6f, 255}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundToInt(c.in), c.out) << c.in;
    EXPECT_EQ(FloatMin(1, 2), 1);
    EXPECT_EQ(FloatMax(1, 2), 2);
    EXPECT_EQ(IntMin(-3, 2), -3);
    EXPECT_EQ(IntAbs(-3), 3);
    EXPECT_FLOAT_EQ(Square(3), 9);
}

TEST(Defaults, ZerosIdentitiesAndWholeRect)
{
    EXPECT_EQ(TexCoord2().u(), 0);
    EXPECT_EQ(Color4().a(), 0);
    // A default Vector4 has w = 0, unlike one built from a Vector3.
    EXPECT_EQ(Vector4().w(), 0);
    expectMatrix(Matrix4(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    Rect r;
    EXPECT_EQ(r.left(), 0);
    // A default Rect spans from 0 on the left to 1 at the bottom.
    EXPECT_EQ(r.bottom(), 1);
    TemplateColor4<int> grey(128);
    EXPECT_EQ(grey.a(), 128);
}
