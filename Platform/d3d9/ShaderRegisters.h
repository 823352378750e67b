#pragma once
// One shader stage's constant registers. They outlive shader changes, as on the platform,
// and are copied into a shader's uniform block through its register map before a draw.
#include "ShaderBlob.h"
#include "wintypes.h"

#include <cstdint>
#include <vector>

class ShaderRegisters {
public:
    static constexpr UINT FLOAT_COUNT = 256;
    static constexpr UINT INT_COUNT = 16;
    static constexpr UINT BOOL_COUNT = 16;

    ShaderRegisters();

    // Out-of-range or null data sets nothing and fails.
    HRESULT setFloat(UINT start, const float* data, UINT count);
    HRESULT setInt(UINT start, const int* data, UINT count);
    HRESULT setBool(UINT start, const BOOL* data, UINT count);

    // Grows by one with every successful set, so a block packed at this value is current.
    uint64_t getGeneration() const { return m_generation; }

    // Fills block (resized to the shader's block size) from the registers.
    void pack(const ShaderBlob::Shader& shader, std::vector<uint8_t>& block) const;

private:
    float m_floats[FLOAT_COUNT][4];
    int32_t m_ints[INT_COUNT][4];
    int32_t m_bools[BOOL_COUNT];
    uint64_t m_generation = 0;
};
