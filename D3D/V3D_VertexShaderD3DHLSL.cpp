/*
 * Compiles a vertex shader's HLSL source for the vs_2_0 profile and hands the resulting buffer to
 * VertexShaderD3D's code slot.
 */
#include "V3D_VertexShaderD3DHLSL.h"

#include "V3D_CompileShaderD3D.h"
#include "V3D_Log.h"

namespace Vantor3D {

VertexShaderD3DHLSL::VertexShaderD3DHLSL(const std::string& name) : VertexShaderD3D(name, SHADERTYPE_DXHLSL) {}

void VertexShaderD3DHLSL::deserialize(Deserializer& deserializer)
{
    VertexShaderD3D::deserialize(deserializer);
}

void VertexShaderD3DHLSL::serializeSource(Serializer& serializer)
{
    // Calls the base serializer directly, bypassing VertexShaderD3D::serialize.
    VertexShaderBase::serialize(serializer);
}

void VertexShaderD3DHLSL::compile()
{
    LogMessage("Compiling vertex shader: " + getName() + ".");
    std::string firstError;
    LPD3DXBUFFER code = CompileShaderD3D(this, "vs_2_0", 0, firstError);
    // A null buffer means failure; the exception carries the first compiler error as context.
    if (!code) {
        GeneralException failure(ThrownErrorText("Failed to compile vertexshader", __FILE__), __LINE__);
        failure.addContext(CompileFailureText(*this, firstError));
        throw failure;
    }
    setCode(code);
    LogMessage("Vertex shader compilation successful");
}

}
