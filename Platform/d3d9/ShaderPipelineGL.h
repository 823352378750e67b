#pragma once
// The GL side of device shaders: one GL shader object and uniform buffer per created shader,
// one linked program per vertex/pixel pair, and the packing of the constant registers into
// the bound pair's uniform blocks before a draw. Needs the device's GL context current.
#include "ShaderBlob.h"
#include "ShaderRegisters.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct ShaderStageGL {
    uint64_t serial = 0;
    ShaderBlob::Shader blob;
    uint32_t shader = 0;   // GL shader object
    uint32_t buffer = 0;   // GL uniform buffer, 0 without constants
    const ShaderRegisters* packedFrom = nullptr;
    uint64_t packedGeneration = 0;
};

class ShaderPipelineGL {
public:
    ShaderPipelineGL() = default;
    ShaderPipelineGL(const ShaderPipelineGL&) = delete;
    ShaderPipelineGL& operator=(const ShaderPipelineGL&) = delete;
    ~ShaderPipelineGL();

    // Reads the compiled-code blob and compiles its GLSL; null (and a reason in log) when the
    // blob is not one of ours, is for the other stage or does not compile.
    std::unique_ptr<ShaderStageGL> create(const void* code, uint32_t stage, std::string& log);
    // Deletes the stage's GL objects and every program that used it.
    void destroy(ShaderStageGL* stage);

    // Makes the pair's program current, brings both uniform blocks up to date and sets the
    // half-pixel offset (clip units). Without a pixel shader the pair draws white. False when
    // there is no vertex shader or the pair does not link (log says why).
    bool apply(ShaderStageGL* vertex, ShaderStageGL* pixel, const ShaderRegisters& vertexRegisters,
               const ShaderRegisters& pixelRegisters, float offsetX, float offsetY, std::string& log);

private:
    void upload(ShaderStageGL& stage, const ShaderRegisters& registers);
    uint32_t defaultPixelShader(std::string& log);

    struct Program {
        uint32_t name = 0;  // 0: the pair does not link
        int pixelOffset = -1;
    };
    std::map<std::pair<uint64_t, uint64_t>, Program> m_programs;
    uint64_t m_nextSerial = 1;
    uint32_t m_defaultPixel = 0;
    std::vector<uint8_t> m_scratch;
};
