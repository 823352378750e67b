/*
 * Supplies the HLSL text of the lit-scene passes and compiles it through the Direct3D HLSL shader
 * classes. Each source is first written to "<name>.vsh" or "<name>.psh" in the working directory,
 * and the shader takes that file as its source. UseSceneShaders fits the programs to the passes a
 * RenderPassManager already holds, and FlatPass builds a standalone pass from any two programs.
 */
#include "SceneShaders.h"

#include "V3D_FragmentShaderD3DHLSL.h"
#include "V3D_RenderPass.h"
#include "V3D_VertexShaderD3DHLSL.h"

#include <fstream>

using namespace Vantor3D;

const char* const kAmbientVertexSource =
    "float4x4 transform;\n"
    "struct Out { float4 pos : POSITION; float4 col : COLOR0; };\n"
    "Out main(float3 p : POSITION) { Out o; o.pos = mul(transform, float4(p, 1)); o.col = 1; return o; }\n";

const char* const kAmbientFragmentSource =
    "float4 Kd;\n"
    "float4 lightAmbient;\n"
    "float4 main(float4 col : COLOR0) : COLOR { return Kd * lightAmbient * col; }\n";

const char* const kLightFragmentSource =
    "float4 Kd;\n"
    "float4 lightDiffuse;\n"
    "float4 main(float4 col : COLOR0) : COLOR { return Kd * lightDiffuse * col; }\n";

// A vertex of w 1 stays where it is, and one of w 0 moves along the line from the light: with the
// light at the origin, p = (1, 0, 0, 0) and extrusionFactor 10, it lands at (11, 0, 0).
const char* const kShadowVertexSource =
    "float4x4 transform;\n"
    "float4 osLightPosition;\n"
    "float extrusionFactor;\n"
    "struct Out { float4 pos : POSITION; float4 col : COLOR0; };\n"
    "Out main(float4 p : POSITION) {\n"
    "    Out o;\n"
    "    float3 away = p.xyz - osLightPosition.xyz;\n"
    "    o.pos = mul(transform, float4(p.xyz + away * (1 - p.w) * extrusionFactor, 1));\n"
    "    o.col = 0;\n"
    "    return o;\n"
    "}\n";

// The shadow vertex program passes a colour of 0, so every fragment of a volume comes out as (0,
// 0, 0.25, 0).
const char* const kShadowFragmentSource =
    "float4 main(float4 col : COLOR0) : COLOR { return float4(0, 0, 0.25, 0) + col; }\n";

namespace {
std::string WriteSource(const std::string& name, const char* text)
{
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before the caller compiles it; an existing file of that name is overwritten.
    std::ofstream(name) << text;
    return name;
}
}

Ptr<VertexShaderBase> CompiledVertexShader(const std::string& name, const char* source)
{
    Ptr<VertexShaderBase> shader(new VertexShaderD3DHLSL(name));
    // The shader is given the file's name, not the text, so the file has to exist when compile
    // runs.
    shader->setSource(WriteSource(name + ".vsh", source));
    shader->compile();
    return shader;
}

Ptr<FragmentShaderBase> CompiledFragmentShader(const std::string& name, const char* source)
{
    Ptr<FragmentShaderBase> shader(new FragmentShaderD3DHLSL(name));
    shader->setSource(WriteSource(name + ".psh", source));
    shader->compile();
    return shader;
}

Ptr<RenderPass> FlatPass(const std::string& name, const char* vertexSource, const char* fragmentSource)
{
    Ptr<RenderPass> pass(new RenderPass(name));
    pass->setVertexShader(CompiledVertexShader(name, vertexSource));
    pass->setFragmentShader(CompiledFragmentShader(name, fragmentSource));
    // With culling, depth, stencil and blending all off, every triangle of either winding is drawn
    // over whatever the target holds.
    pass->setCullMode(CULLMODE_NONE);
    pass->setDepthEnabled(false);
    pass->setDepthWriteEnabled(false);
    pass->setStencilEnabled(false);
    pass->setBlendEnabled(false);
    return pass;
}

void UseSceneShaders(RenderPassManager& passes, const char* lightVertexSource)
{
    // The fixed names mean these calls write ambient, light and shadow files, overwriting those of
    // an earlier call in the same directory.
    passes.getAmbientPass()->setVertexShader(CompiledVertexShader("ambient", kAmbientVertexSource));
    passes.getAmbientPass()->setFragmentShader(CompiledFragmentShader("ambient", kAmbientFragmentSource));
    passes.getPointPhongPass()->setVertexShader(CompiledVertexShader("light", lightVertexSource));
    passes.getPointPhongPass()->setFragmentShader(CompiledFragmentShader("light", kLightFragmentSource));
    Ptr<RenderPass> shadow = passes.getRenderPass("PointShadowZPass");
    shadow->setVertexShader(CompiledVertexShader("shadow", kShadowVertexSource));
    shadow->setFragmentShader(CompiledFragmentShader("shadow", kShadowFragmentSource));
}
