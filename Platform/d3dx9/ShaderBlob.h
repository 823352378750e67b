#pragma once
// The "compiled code" that D3DXCompileShaderFromFileA returns and CreateVertexShader /
// CreatePixelShader take: GLSL 450 source plus the map from constant registers to the
// shader's uniform block. All fields are 32-bit little-endian words:
//
//   header   magic 'V3DS', version 2, stage (0 vertex, 1 pixel), uniform block binding,
//            uniform block size in bytes (0: no block), map entry count, GLSL size in bytes
//            (with its NUL), total blob size in bytes, flags (FLAG_*)
//   entries  per constant: register set (0 bool, 1 int4, 2 float4), first register,
//            register count, byte offset of its first register in the block
//   GLSL     NUL-terminated text
//
// Every register takes 16 bytes of the block, so the device fills entry e by copying
// register (e.firstRegister + k) to e.blockOffset + 16 k: a float4 as four floats, an int4
// as four ints, a bool as one 32-bit 0/1 value followed by zeros.
//
// Inputs and outputs meet by semantic: vertex inputs sit at VertexInputLocation of their
// (usage, index), vertex outputs and pixel inputs at VaryingLocation, pixel colour outputs
// at their index. Samplers are bound to the texture unit of their sampler register; the
// vertex block is bound at binding 0, the pixel block at 1. A vertex shader also has the
// uniform vec2 PIXEL_OFFSET_UNIFORM, added to its clip position's x and y (times w): the
// device sets it to half a pixel so pixel centres fall where Direct3D puts them.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ShaderBlob {

constexpr uint32_t MAGIC = 0x53443356u;  // "V3DS"
constexpr uint32_t VERSION = 2;
constexpr uint32_t STAGE_VERTEX = 0;
constexpr uint32_t STAGE_PIXEL = 1;
constexpr uint32_t SET_BOOL = 0;
constexpr uint32_t SET_INT4 = 1;
constexpr uint32_t SET_FLOAT4 = 2;
constexpr uint32_t REGISTER_BYTES = 16;
constexpr uint32_t VERTEX_BLOCK_BINDING = 0;
constexpr uint32_t PIXEL_BLOCK_BINDING = 1;
constexpr const char* PIXEL_OFFSET_UNIFORM = "v3dPixelOffset";
// A pixel shader whose every output is the constant zero, whatever its inputs and constants.
constexpr uint32_t FLAG_OUTPUTS_ONLY_ZERO = 1;

struct Header {
    uint32_t magic;
    uint32_t version;
    uint32_t stage;
    uint32_t blockBinding;
    uint32_t blockSize;
    uint32_t entryCount;
    uint32_t glslSize;
    uint32_t totalSize;
    uint32_t flags;
};

struct Entry {
    uint32_t set;
    uint32_t firstRegister;
    uint32_t registerCount;
    uint32_t blockOffset;
};

struct Shader {
    uint32_t stage = STAGE_VERTEX;
    uint32_t blockBinding = VERTEX_BLOCK_BINDING;
    uint32_t blockSize = 0;
    std::vector<Entry> entries;
    std::string glsl;
    bool outputsOnlyZero = false;
};

inline std::vector<uint8_t> Write(const Shader& shader)
{
    Header header{MAGIC, VERSION, shader.stage, shader.blockBinding, shader.blockSize,
                  uint32_t(shader.entries.size()), uint32_t(shader.glsl.size() + 1), 0,
                  shader.outputsOnlyZero ? FLAG_OUTPUTS_ONLY_ZERO : 0u};
    header.totalSize = uint32_t(sizeof(Header) + sizeof(Entry) * shader.entries.size() + header.glslSize);
    std::vector<uint8_t> bytes(header.totalSize, 0);
    std::memcpy(bytes.data(), &header, sizeof(Header));
    if (!shader.entries.empty())
        std::memcpy(bytes.data() + sizeof(Header), shader.entries.data(), sizeof(Entry) * shader.entries.size());
    std::memcpy(bytes.data() + sizeof(Header) + sizeof(Entry) * shader.entries.size(), shader.glsl.c_str(),
                header.glslSize);
    return bytes;
}

// Checks the blob's own consistency (its size is not known to the caller) and unpacks it.
inline bool Read(const void* data, Shader& shader)
{
    if (!data)
        return false;
    Header header;
    std::memcpy(&header, data, sizeof(Header));
    if (header.magic != MAGIC || header.version != VERSION || header.stage > STAGE_PIXEL || header.glslSize == 0 ||
        (header.flags & ~FLAG_OUTPUTS_ONLY_ZERO) != 0 ||
        header.blockSize % REGISTER_BYTES != 0 || header.entryCount > 4096 ||
        uint64_t(header.totalSize) != sizeof(Header) + uint64_t(sizeof(Entry)) * header.entryCount + header.glslSize)
        return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    std::vector<Entry> entries(header.entryCount);
    if (header.entryCount)
        std::memcpy(entries.data(), bytes + sizeof(Header), sizeof(Entry) * header.entryCount);
    for (const Entry& e : entries) {
        if (e.set > SET_FLOAT4 || e.registerCount == 0 || e.blockOffset % REGISTER_BYTES != 0 ||
            uint64_t(e.blockOffset) + uint64_t(e.registerCount) * REGISTER_BYTES > header.blockSize)
            return false;
    }
    const char* glsl = reinterpret_cast<const char*>(bytes + sizeof(Header) + sizeof(Entry) * header.entryCount);
    if (glsl[header.glslSize - 1] != '\0')
        return false;
    shader.stage = header.stage;
    shader.blockBinding = header.blockBinding;
    shader.blockSize = header.blockSize;
    shader.entries = std::move(entries);
    shader.glsl.assign(glsl, header.glslSize - 1);
    shader.outputsOnlyZero = (header.flags & FLAG_OUTPUTS_ONLY_ZERO) != 0;
    return true;
}

// Attribute locations by vertex usage name and index; -1 when the pair has none.
// The device's vertex declarations use the same table.
inline int VertexInputLocation(const std::string& usage, uint32_t index)
{
    if (usage == "POSITION" && index == 0) return 0;
    if (usage == "BLENDWEIGHT" && index == 0) return 1;
    if (usage == "BLENDINDICES" && index == 0) return 2;
    if (usage == "NORMAL" && index == 0) return 3;
    if (usage == "COLOR" && index < 2) return 4 + int(index);
    if (usage == "TANGENT" && index == 0) return 6;
    if (usage == "BINORMAL" && index == 0) return 7;
    if (usage == "TEXCOORD" && index < 8) return 8 + int(index);
    // The second blend weight shares the specular colour's slot (GL gives sixteen; the
    // engine's surfaces carry no colour arrays).
    if (usage == "BLENDWEIGHT" && index == 1) return 5;
    return -1;
}

// Locations of vertex outputs and pixel inputs other than the clip position; -1 when none.
inline int VaryingLocation(const std::string& usage, uint32_t index)
{
    if (usage == "TEXCOORD" && index < 8) return int(index);
    if (usage == "COLOR" && index < 2) return 8 + int(index);
    if (usage == "NORMAL" && index == 0) return 10;
    if (usage == "TANGENT" && index == 0) return 11;
    if (usage == "BINORMAL" && index == 0) return 12;
    if (usage == "FOG" && index == 0) return 13;
    if (usage == "BLENDWEIGHT" && index == 0) return 14;
    if (usage == "BLENDINDICES" && index == 0) return 15;
    return -1;
}

}
