/*
 * Makes the Direct3D versions of textures and shaders by name, logging each on the DX9 channel
 * before the object is built. Each call returns a new object wrapped in Ptr and nothing is cached,
 * so two calls with one name give two objects. The plain shader kinds are built as
 * already-compiled shaders, while the HLSL kinds compile themselves from source.
 */
#include "V3D_FactoryD3D.h"

#include "V3D_FragmentShaderD3DHLSL.h"
#include "V3D_Log.h"
#include "V3D_Texture1DD3D.h"
#include "V3D_Texture2DD3D.h"
#include "V3D_Texture3DD3D.h"
#include "V3D_TextureCubeD3D.h"
#include "V3D_VertexShaderD3DHLSL.h"

namespace Vantor3D {

Ptr<Texture1DBase> FactoryD3D::createTexture1D(const std::string& name)
{
    LogChannelMessage(LOGCHANNEL_DX9, "Factory is creating Direct3D 1d texture: " + name);
    return Ptr<Texture1DBase>(new Texture1DD3D(name));
}

Ptr<Texture2DBase> FactoryD3D::createTexture2D(const std::string& name)
{
    LogChannelMessage(LOGCHANNEL_DX9, "Factory is creating Direct3D texture: " + name);
    return Ptr<Texture2DBase>(new Texture2DD3D(name));
}

Ptr<Texture3DBase> FactoryD3D::createTexture3D(const std::string& name)
{
    LogChannelMessage(LOGCHANNEL_DX9, "Factory is creating Direct3D 3d texture: " + name);
    return Ptr<Texture3DBase>(new Texture3DD3D(name));
}

Ptr<TextureCubeBase> FactoryD3D::createTextureCube(const std::string& name)
{
    LogChannelMessage(LOGCHANNEL_DX9, "Factory is creating Direct3D cube texture: " + name);
    return Ptr<TextureCubeBase>(new TextureCubeD3D(name));
}

Ptr<VertexShaderBase> FactoryD3D::createVertexShader(const std::string& name)
{
    LogChannelMessage(LOGCHANNEL_DX9, "Factory is creating Direct3D vertex shader: " + name);
    return Ptr<VertexShaderBase>(new VertexShaderD3D(name));
}

// Both vertex-shader kinds log the same text, so the log does not tell them apart.
Ptr<VertexShaderBase> FactoryD3D::createVertexShaderHLSL(const std::string& name)
{
    LogChannelMessage(LOGCHANNEL_DX9, "Factory is creating Direct3D vertex shader: " + name);
    return Ptr<VertexShaderBase>(new VertexShaderD3DHLSL(name));
}

// The plain kind is built with SHADERTYPE_COMPILED; the HLSL kind uses SHADERTYPE_DXHLSL and
// compiles itself for ps_2_0.
Ptr<FragmentShaderBase> FactoryD3D::createFragmentShader(const std::string& name)
{
    LogChannelMessage(LOGCHANNEL_DX9, "Factory is creating Direct3D fragment shader: " + name);
    return Ptr<FragmentShaderBase>(new FragmentShaderD3D(name));
}

Ptr<FragmentShaderBase> FactoryD3D::createFragmentShaderHLSL(const std::string& name)
{
    LogChannelMessage(LOGCHANNEL_DX9, "Factory is creating Direct3D fragment shader: " + name);
    return Ptr<FragmentShaderBase>(new FragmentShaderD3DHLSL(name));
}

}
