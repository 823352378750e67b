#include "V3D_FragmentShaderD3DHLSL.h"

#include "V3D_CompileShaderD3D.h"
#include "V3D_Log.h"

namespace Vantor3D {

FragmentShaderD3DHLSL::FragmentShaderD3DHLSL(const std::string& name) : FragmentShaderD3D(name, SHADERTYPE_DXHLSL) {}

void FragmentShaderD3DHLSL::compile()
{
    LogMessage("Compiling fragment shader: " + getName());
    LPD3DXBUFFER code = CompileShaderD3D(this, "ps_2_0", D3DXSHADER_PARTIALPRECISION);
    if (!code)
        V3D_THROW(GeneralException, "Fragment shader compile error");
    setCode(code);
    LogMessage("Fragment shader compilation successful");
}

}
