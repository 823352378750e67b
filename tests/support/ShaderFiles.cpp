/*
 * Writes HLSL text to files in a scratch folder and compiles them with D3DXCompileShaderFromFileA
 * using the entry point "main". The compiled code, the error text and the top-level constants are
 * copied into a CompiledShader, and every D3DX buffer and table is released. find then looks
 * constants up by name.
 */
#include "ShaderFiles.h"

#include "ScratchDirectory.h"

#include <filesystem>
#include <fstream>

const ConstantInfo* CompiledShader::find(const std::string& name) const
{
    // A linear search that returns the first constant of that name, or null when none has it.
    for (const ConstantInfo& constant : constants)
        if (constant.name == name)
            return &constant;
    return nullptr;
}

std::string WriteShaderFile(const std::string& name, const std::string& text)
{
    // One folder for the program's run, removed at its exit.
    static const ScratchDirectory folder("v3d_shaders");
    // The static folder is made on the first call and lives to program exit, so all files of a run
    // share it and a repeated name overwrites the earlier file.
    const std::string path = (folder.path() / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

CompiledShader CompileShaderFile(const std::string& path, const char* profile, DWORD flags)
{
    CompiledShader compiled;
    LPD3DXBUFFER code = nullptr, errors = nullptr;
    LPD3DXCONSTANTTABLE table = nullptr;
    // The result is kept whatever it is; code, errors and table are examined separately because
    // any of them may come back.
    compiled.result =
        D3DXCompileShaderFromFileA(path.c_str(), nullptr, nullptr, "main", profile, flags, &code, &errors, &table);
    if (code) {
        const uint8_t* bytes = static_cast<const uint8_t*>(code->GetBufferPointer());
        compiled.code.assign(bytes, bytes + code->GetBufferSize());
        code->Release();
    }
    if (errors) {
        compiled.hadErrorBuffer = true;
        const char* text = static_cast<const char*>(errors->GetBufferPointer());
        const DWORD size = errors->GetBufferSize();
        // The text is copied only when its last byte is NUL, so the copy never reads past the
        // buffer's size.
        if (size > 0 && text[size - 1] == '\0')
            compiled.errors = text;
        else
            compiled.errors = "<error buffer not NUL-terminated>";
        errors->Release();
    }
    if (table) {
        compiled.hadTable = true;
        D3DXCONSTANTTABLE_DESC desc{};
        if (SUCCEEDED(table->GetDesc(&desc))) {
            for (UINT i = 0; i < desc.Constants; ++i) {
                // A null parent handle enumerates only the top-level constants.
                D3DXHANDLE handle = table->GetConstant(nullptr, i);
                ConstantInfo info{};
                UINT count = 1;
                // A constant is kept only when exactly one description comes back; any other is
                // skipped without a trace.
                if (SUCCEEDED(table->GetConstantDesc(handle, &info.desc, &count)) && count == 1) {
                    info.name = info.desc.Name;
                    compiled.constants.push_back(info);
                }
            }
        }
        table->Release();
    }
    return compiled;
}
