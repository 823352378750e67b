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
    VertexShaderBase::serialize(serializer);
}

void VertexShaderD3DHLSL::compile()
{
    LogMessage("Compiling vertex shader: " + getName() + ".");
    LPD3DXBUFFER code = CompileShaderD3D(this, "vs_2_0", 0);
    if (!code)
        V3D_THROW(GeneralException, "Failed to compile vertexshader");
    setCode(code);
    LogMessage("Vertex shader compilation successful");
}

}
