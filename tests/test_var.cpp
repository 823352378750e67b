/*
 * Checks how a shader variable takes its type from the value it is built from and keeps scalars
 * and vectors in value words. A 4x4 matrix lives in a separate block, which copies and assignments
 * duplicate, and a failed matrix access leaves the value unchanged. Floats and MatrixOf read a
 * variable back into vectors so a whole value compares in one expectation. Counting builds
 * matrices whose sixteen entries all differ, so one copy can be told from another. The last test
 * adds shader constants by name and looks them up.
 */
#include "V3D_ShaderBase.h"
#include "V3D_Var.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Vantor3D;

namespace {

// Reads count value words as floats, for example 2 for a VECTOR2 or 4 for a VECTOR4.
std::vector<float> Floats(const Var& var, int count)
{
    std::vector<float> values(count);
    var.getValues(values.data(), count);
    return values;
}

std::vector<float> MatrixOf(const Var& var)
{
    std::vector<float> values(16);
    var.getMatrix(values.data());
    return values;
}

// Entry i is start + i, so Counting(1) runs 1 to 16 and Counting(100) starts at 100.
Matrix4 Counting(float start)
{
    Matrix4 m;
    for (int i = 0; i < 16; ++i)
        m.begin()[i] = start + i;
    return m;
}

}

TEST(Var, ConstructorsPickTypeAndValueWords)
{
    EXPECT_EQ(Var("b", true).getType(), VARTYPE_BOOL);
    EXPECT_TRUE(Var("b", true).getBool());
    EXPECT_FALSE(Var("b", false).getBool());
    EXPECT_EQ(Var("i", -7).getType(), VARTYPE_INT);
    EXPECT_EQ(Var("i", -7).getInt(), -7);
    EXPECT_EQ(Var("f", 2.5f).getType(), VARTYPE_FLOAT);
    EXPECT_FLOAT_EQ(Var("f", 2.5f).getFloat(), 2.5f);

    const Var uv("uv", TexCoord2(0.25f, 0.75f));
    EXPECT_EQ(uv.getType(), VARTYPE_VECTOR2);
    EXPECT_EQ(Floats(uv, 2), (std::vector<float>{0.25f, 0.75f}));
    EXPECT_EQ(Var("v", Vector3(1, 2, 3)).getType(), VARTYPE_VECTOR3);
    // Colours share the vector types: Color3 gives VECTOR3 like Vector3, and Color4 below gives
    // VECTOR4.
    EXPECT_EQ(Var("c", Color3(1, 2, 3)).getType(), VARTYPE_VECTOR3);
    EXPECT_EQ(Floats(Var("v", Vector3(1, 2, 3)), 3), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(Var("v", Vector4(1, 2, 3, 4)).getType(), VARTYPE_VECTOR4);

    const Var colour("kA", Color4(0.2f, 0.4f, 0.6f, 1));
    EXPECT_EQ(colour.getType(), VARTYPE_VECTOR4);
    EXPECT_EQ(Floats(colour, 4), (std::vector<float>{0.2f, 0.4f, 0.6f, 1}));
    EXPECT_EQ(colour.getName(), "kA");
    EXPECT_FALSE(colour.hasFlags());
}

TEST(Var, TypedConstructionStartsAtZeroAndAMatrixOwnsAZeroedBlock)
{
    const Var plain("x", VARTYPE_VECTOR4);
    EXPECT_EQ(Floats(plain, 4), (std::vector<float>{0, 0, 0, 0}));

    const Var matrix("m", VARTYPE_MATRIX4);
    EXPECT_EQ(MatrixOf(matrix), std::vector<float>(16, 0.0f));
    // The block lives beside the value words, not squeezed into one of them.
    uint32_t words[4] = {1, 1, 1, 1};
    // The words are preset to 1, so reading 0 back shows that getValues wrote the first word.
    matrix.getValues(words, 4);
    EXPECT_EQ(words[0], 0u);

    Var copy(matrix);
    EXPECT_EQ(MatrixOf(copy), std::vector<float>(16, 0.0f));
}

TEST(Var, MatrixCopiesAreDeep)
{
    const Matrix4 source = Counting(1);
    Var original("overlayTransform", source);
    Var copy(original);
    // The original must keep its 1 to 16 after the copy is rewritten, which only holds if the copy
    // has its own block.
    copy.setMatrix(Counting(100).begin());
    EXPECT_EQ(MatrixOf(original), std::vector<float>(source.begin(), source.end()));
    EXPECT_EQ(MatrixOf(copy)[0], 100);

    Var assigned("other", 1.0f);
    assigned = original;
    EXPECT_EQ(assigned.getType(), VARTYPE_MATRIX4);
    EXPECT_EQ(assigned.getName(), "overlayTransform");
    original.setMatrix(Counting(50).begin());
    // Entry 15 of Counting(1) is 16, and it survives the original being rewritten to 50 to 65, so
    // assignment also copies the block.
    EXPECT_EQ(MatrixOf(assigned)[15], 16);

    // A matrix assigned over by a scalar gives its block back and reads as the scalar.
    assigned = Var("s", 3.0f);
    EXPECT_EQ(assigned.getType(), VARTYPE_FLOAT);
    EXPECT_FLOAT_EQ(assigned.getFloat(), 3.0f);
    // Self-assignment must leave the scalar as it was.
    assigned = assigned;
    EXPECT_FLOAT_EQ(assigned.getFloat(), 3.0f);
}

TEST(Var, MatrixAccessOnOtherTypesFailsAndKeepsTheValue)
{
    Var scalar("f", 4.0f);
    float out[16];
    // Runs the getter and then the setter through the same check, so both must throw the same
    // enforcement message.
    for (auto call : {0, 1}) {
        try {
            if (call == 0)
                scalar.getMatrix(out);
            else
                scalar.setMatrix(Counting(0).begin());
            // Reached only if the call did not throw.
            FAIL();
        } catch (const GeneralException& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Enforcement 'getType() == VARTYPE_MATRIX4' failed with message 'Shader variable is not of "
                      "matrix type' in file 'Base/V3D_Var.cpp'");
        }
    }
    EXPECT_EQ(scalar.getType(), VARTYPE_FLOAT);
    EXPECT_FLOAT_EQ(scalar.getFloat(), 4.0f);
}

TEST(Var, SetValueKeepsTheTypeAndFlagsAreOneWord)
{
    Var var("v", VARTYPE_VECTOR3);
    float values[3] = {1, 2, 3};
    uint32_t words[3];
    // setValue takes raw 32-bit words, so the floats' bit patterns go in unchanged and Floats
    // reads them back as 1, 2, 3.
    std::memcpy(words, values, sizeof(words));
    var.setValue(words[0], words[1], words[2]);
    EXPECT_EQ(var.getType(), VARTYPE_VECTOR3);
    EXPECT_EQ(Floats(var, 3), (std::vector<float>{1, 2, 3}));

    // Flags set on the original are carried by a copy, and clearing them is checked on the copy
    // alone.
    var.setFlags(4);
    EXPECT_TRUE(var.hasFlags());
    Var copy(var);
    EXPECT_TRUE(copy.hasFlags());
    copy.clearFlags();
    EXPECT_FALSE(copy.hasFlags());
}

TEST(ShaderBase, ConstantsAreFoundByNameAndReplaced)
{
    ShaderBase shader("s", RESOURCETYPE_VERTEXSHADER, SHADERTYPE_DXHLSL);
    EXPECT_TRUE(shader.isDxHlsl());
    EXPECT_FALSE(shader.isCompiled());
    EXPECT_EQ(shader.getProperty(), 0);
    EXPECT_EQ(shader.findConstant("world_matrix"), nullptr);
    shader.addConstant("kA", VARTYPE_VECTOR4, 3);
    // A second constant under the same name replaces the first: the lookup returns the later
    // declaration with type FLOAT and register 7.
    ShaderConstantDecl* second = shader.addConstant("kA", VARTYPE_FLOAT, 7);
    ASSERT_EQ(shader.findConstant("kA"), second);
    EXPECT_EQ(second->getType(), VARTYPE_FLOAT);
    EXPECT_EQ(second->getRegister(), 7);
}
