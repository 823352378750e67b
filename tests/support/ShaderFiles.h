#pragma once
// Writes HLSL fixtures to a scratch folder and compiles them through the D3DX stand-in.
#include "d3dx9.h"

#include <string>
#include <vector>

struct ConstantInfo {
    std::string name;
    D3DXCONSTANT_DESC desc;
};

struct CompiledShader {
    HRESULT result = E_FAIL;
    std::vector<uint8_t> code;
    std::string errors;
    std::vector<ConstantInfo> constants;
    bool hadErrorBuffer = false;
    bool hadTable = false;

    const ConstantInfo* find(const std::string& name) const;
};

// The file's path under a scratch folder of this test program.
std::string WriteShaderFile(const std::string& name, const std::string& text);

CompiledShader CompileShaderFile(const std::string& path, const char* profile, DWORD flags = 0);
