/*
 * Compiles a fragment shader's HLSL source for ps_2_0 at partial precision and stores the code for
 * a later upload; a failed compile throws with the first compiler error as context and leaves any
 * earlier code in place.
 */
#include "V3D_FragmentShaderD3DHLSL.h"

#include "V3D_CompileShaderD3D.h"
#include "V3D_Log.h"

namespace Vantor3D {

FragmentShaderD3DHLSL::FragmentShaderD3DHLSL(const std::string& name) : FragmentShaderD3D(name, SHADERTYPE_DXHLSL) {}

void FragmentShaderD3DHLSL::compile()
{
    LogMessage("Compiling fragment shader: " + getName());
    std::string firstError;
    LPD3DXBUFFER code = CompileShaderD3D(this, "ps_2_0", D3DXSHADER_PARTIALPRECISION, firstError);
    if (!code) {
        GeneralException failure(ThrownErrorText("Fragment shader compile error", __FILE__), __LINE__);
        failure.addContext(CompileFailureText(*this, firstError));
        throw failure;
    }
    setCode(code);
    LogMessage("Fragment shader compilation successful");
}

}
