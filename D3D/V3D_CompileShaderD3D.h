#pragma once
// The compile steps both HLSL shaders share: compile the shader's source file with "main",
// log the compiler's errors, declare the constants of a successful compile.
#include "d3dx9.h"

namespace Vantor3D {

class ShaderBase;

// The code buffer (one reference, for the caller), or null after logging the errors.
LPD3DXBUFFER CompileShaderD3D(ShaderBase* shader, const char* profile, DWORD flags);

}
