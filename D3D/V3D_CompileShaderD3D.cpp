/*
 * Compiles a shader's source file with D3DX from the entry point "main" and hands back the code
 * buffer. The error buffer and the constant table are released on every path, and the table is
 * first read into the shader. CompileFailureText builds the message for a failed compile.
 */
#include "V3D_CompileShaderD3D.h"

#include "V3D_ExceptionBase.h"
#include "V3D_FileProblem.h"
#include "V3D_Log.h"
#include "V3D_ReadConstantTable.h"
#include "V3D_ShaderBase.h"

namespace Vantor3D {

namespace {
// Nulls the pointer, so a second call on the same pointer does nothing.
template <class T> void ReleaseInterface(T*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}
}

LPD3DXBUFFER CompileShaderD3D(ShaderBase* shader, const char* profile, DWORD flags, std::string& firstError)
{
    LPD3DXBUFFER code = nullptr;
    LPD3DXBUFFER errors = nullptr;
    LPD3DXCONSTANTTABLE table = nullptr;
    const std::string source = shader->getSource();
    const HRESULT result =
        D3DXCompileShaderFromFileA(source.c_str(), nullptr, nullptr, "main", profile, flags, &code, &errors, &table);
    if (!Succeeded(result)) {
        // Without an error buffer, the logged text and firstError are empty.
        const std::string text = errors ? static_cast<const char*>(errors->GetBufferPointer()) : "";
        LogMessage("Compile errors:");
        LogMessage(text);
        // Keeps the text up to the first newline; text without a newline is kept whole.
        firstError = text.substr(0, text.find('\n'));
        ReleaseInterface(errors);
        ReleaseInterface(code);
        ReleaseInterface(table);
        return nullptr;
    }
    ReleaseInterface(errors);
    // If reading the constants throws, the code buffer is released before the exception is
    // rethrown, so the caller gets nothing to release.
    try {
        ReadConstantTable(shader, table);
    } catch (...) {
        ReleaseInterface(table);
        ReleaseInterface(code);
        throw;
    }
    ReleaseInterface(table);
    return code;
}

std::string CompileFailureText(const ShaderBase& shader, const std::string& firstError)
{
    const std::string problem = FileProblem(shader.getSource());
    return ReadingFileText(shader.getSource(), problem.empty() ? firstError : problem);
}

}
