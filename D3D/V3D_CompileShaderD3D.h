#pragma once
// The compile steps both HLSL shaders share: compile the shader's source file with "main",
// log the compiler's errors, declare the constants of a successful compile.
#include "d3dx9.h"

#include <string>

namespace Vantor3D {

class ShaderBase;

// The code buffer (one reference, for the caller), or null after logging the errors, the
// first of which is kept in firstError.
LPD3DXBUFFER CompileShaderD3D(ShaderBase* shader, const char* profile, DWORD flags, std::string& firstError);

// Names the source file of a failed compile and why it failed: the file's own problem when it
// has one, the compiler's first error otherwise.
std::string CompileFailureText(const ShaderBase& shader, const std::string& firstError);

}
