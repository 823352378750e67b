/*
 * Holds one stage's float, int and bool constant registers, all zero at first. Each setter checks
 * the range, copies the values and increments the generation, which ShaderPipelineGL compares to
 * decide whether to repack. pack writes the registers into a zeroed uniform block through the
 * shader's register map.
 */
#include "ShaderRegisters.h"
#include "d3d9.h"

#include <cstring>

ShaderRegisters::ShaderRegisters()
{
    std::memset(m_floats, 0, sizeof(m_floats));
    std::memset(m_ints, 0, sizeof(m_ints));
    std::memset(m_bools, 0, sizeof(m_bools));
}

namespace {
// Avoids overflow by testing start before subtracting. For example, start 250 with count 10 in 256
// fails because 10 > 6. A count of 0 at start == size passes, copies nothing and still increments
// the generation.
bool InRange(UINT start, UINT count, UINT size)
{
    return start <= size && count <= size - start;
}
}

HRESULT ShaderRegisters::setFloat(UINT start, const float* data, UINT count)
{
    if (!data || !InRange(start, count, FLOAT_COUNT))
        return D3DERR_INVALIDCALL;
    std::memcpy(m_floats[start], data, sizeof(float) * 4 * count);
    ++m_generation;
    return D3D_OK;
}

HRESULT ShaderRegisters::setInt(UINT start, const int* data, UINT count)
{
    if (!data || !InRange(start, count, INT_COUNT))
        return D3DERR_INVALIDCALL;
    std::memcpy(m_ints[start], data, sizeof(int32_t) * 4 * count);
    ++m_generation;
    return D3D_OK;
}

HRESULT ShaderRegisters::setBool(UINT start, const BOOL* data, UINT count)
{
    if (!data || !InRange(start, count, BOOL_COUNT))
        return D3DERR_INVALIDCALL;
    for (UINT i = 0; i < count; ++i)
        m_bools[start + i] = data[i] ? 1 : 0;
    ++m_generation;
    return D3D_OK;
}

void ShaderRegisters::pack(const ShaderBlob::Shader& shader, std::vector<uint8_t>& block) const
{
    // Zeroing first means registers outside the arrays, and entries of unknown sets, read as 0 in
    // the block.
    block.assign(shader.blockSize, 0);
    for (const ShaderBlob::Entry& entry : shader.entries) {
        for (uint32_t k = 0; k < entry.registerCount; ++k) {
            const uint32_t index = entry.firstRegister + k;
            // Consecutive registers of an entry sit REGISTER_BYTES apart from the entry's block
            // offset.
            uint8_t* target = block.data() + entry.blockOffset + k * ShaderBlob::REGISTER_BYTES;
            switch (entry.set) {
            case ShaderBlob::SET_FLOAT4:
                if (index < FLOAT_COUNT)
                    std::memcpy(target, m_floats[index], ShaderBlob::REGISTER_BYTES);
                break;
            case ShaderBlob::SET_INT4:
                if (index < INT_COUNT)
                    std::memcpy(target, m_ints[index], ShaderBlob::REGISTER_BYTES);
                break;
            case ShaderBlob::SET_BOOL:
                // A bool fills only the first four bytes of its slot, and the rest stays zero.
                if (index < BOOL_COUNT)
                    std::memcpy(target, &m_bools[index], sizeof(int32_t));
                break;
            }
        }
    }
}
