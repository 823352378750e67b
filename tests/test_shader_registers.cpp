/*
 * Tests ShaderRegisters, which stores float, int and bool register values by register index and
 * packs them into a byte block laid out by a parsed ShaderBlob. The first test compiles a real
 * vertex shader to learn each constant's register, then reads each packed value back at its
 * entry's block offset. The second test checks that out-of-range or null-argument calls are
 * refused with D3DERR_INVALIDCALL and leave the generation counter unchanged.
 */
#include "ShaderBlob.h"
#include "ShaderFiles.h"
#include "ShaderRegisters.h"
#include "d3d9.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
// Copies sizeof(T) bytes at offset instead of casting, so unaligned offsets read correctly. offset
// + sizeof(T) must lie within the block.
template <class T> T At(const std::vector<uint8_t>& block, uint32_t offset)
{
    T value;
    std::memcpy(&value, block.data() + offset, sizeof(T));
    return value;
}
}

TEST(ShaderRegisters, PackFillsEachConstantFromItsOwnRegisters)
{
    const CompiledShader compiled = CompileShaderFile(WriteShaderFile("packed.vsh", R"(
float first;
float second;
float4x4 transform;
bool enabled;
int count;
float4 main(float4 p : POSITION) : POSITION { return enabled ? mul(transform, p) * first * second : p * count; }
)"),
                                                      "vs_2_0");
    ASSERT_EQ(compiled.result, S_OK) << compiled.errors;
    ShaderBlob::Shader blob;
    ASSERT_TRUE(ShaderBlob::Read(compiled.code.data(), blob));

    ShaderRegisters registers;
    const UINT firstRegister = compiled.find("first")->desc.RegisterIndex;
    const UINT secondRegister = compiled.find("second")->desc.RegisterIndex;
    const UINT matrixRegister = compiled.find("transform")->desc.RegisterIndex;
    const float one[4] = {1.5f, 1.5f, 1.5f, 1.5f}, two[4] = {-2.5f, -2.5f, -2.5f, -2.5f};
    float matrix[16];
    for (int i = 0; i < 16; ++i)
        matrix[i] = float(i + 1);
    // An int register holds four ints, and only the first is checked after packing.
    const int countValue[4] = {7, 0, 0, 0};
    // A nonzero BOOL other than 1, to show that packing normalises it to 1.
    const BOOL yes = 5;
    ASSERT_EQ(registers.setFloat(firstRegister, one, 1), S_OK);
    ASSERT_EQ(registers.setFloat(secondRegister, two, 1), S_OK);
    // Count 4 means four float4 registers, which hold the 16 matrix values.
    ASSERT_EQ(registers.setFloat(matrixRegister, matrix, 4), S_OK);
    ASSERT_EQ(registers.setInt(compiled.find("count")->desc.RegisterIndex, countValue, 1), S_OK);
    ASSERT_EQ(registers.setBool(compiled.find("enabled")->desc.RegisterIndex, &yes, 1), S_OK);

    std::vector<uint8_t> block;
    registers.pack(blob, block);
    ASSERT_EQ(block.size(), blob.blockSize);
    // The entry indices 0 to 4 below assume the entries follow the declaration order in the
    // source.
    ASSERT_EQ(blob.entries.size(), 5u);
    EXPECT_EQ(At<float>(block, blob.entries[0].blockOffset), 1.5f);
    EXPECT_EQ(At<float>(block, blob.entries[1].blockOffset), -2.5f);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(At<float>(block, blob.entries[2].blockOffset + 4 * i), float(i + 1));
    EXPECT_EQ(At<int32_t>(block, blob.entries[3].blockOffset), 1);  // bools pack as 0 or 1
    EXPECT_EQ(At<int32_t>(block, blob.entries[4].blockOffset), 7);
}

TEST(ShaderRegisters, RefusesRangesOutsideTheFile)
{
    ShaderRegisters registers;
    const float values[8] = {};
    const int ints[4] = {};
    const BOOL bools[2] = {};
    const uint64_t generation = registers.getGeneration();
    // Two registers starting at the last one run one past the end of the file.
    EXPECT_EQ(registers.setFloat(ShaderRegisters::FLOAT_COUNT - 1, values, 2), D3DERR_INVALIDCALL);
    // Adding 2 to 0xFFFFFFFF would wrap around in 32 bits, and this must still be refused.
    EXPECT_EQ(registers.setFloat(0xFFFFFFFFu, values, 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(registers.setFloat(0, nullptr, 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(registers.setInt(ShaderRegisters::INT_COUNT, ints, 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(registers.setBool(ShaderRegisters::BOOL_COUNT - 1, bools, 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(registers.getGeneration(), generation);
    // The last two registers fit exactly, and a successful set advances the generation.
    EXPECT_EQ(registers.setFloat(ShaderRegisters::FLOAT_COUNT - 2, values, 2), S_OK);
    EXPECT_GT(registers.getGeneration(), generation);
}
