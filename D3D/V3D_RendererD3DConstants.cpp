// RendererD3D: the automatic shader constants and the material's variables, set by the names the shaders declare.

#include "V3D_RendererD3D.h"

#include "V3D_Camera.h"
#include "V3D_DirectionalLight.h"
#include "V3D_ExceptionBase.h"
#include "V3D_FragmentShaderD3D.h"
#include "V3D_Light.h"
#include "V3D_Material.h"
#include "V3D_PointLight.h"
#include "V3D_RenderPass.h"
#include "V3D_ShaderConstantDecl.h"
#include "V3D_VertexShaderD3D.h"

namespace Vantor3D {

const std::string SHADERCONST_PROJVIEWTRANSFORM = "projViewTransform";
const std::string SHADERCONST_VIEWWORLDTRANSFORM = "viewWorldTransform";
const std::string SHADERCONST_TRANSFORM = "transform";
const std::string SHADERCONST_WORLDTRANSFORM = "worldTransform";
const std::string SHADERCONST_VIEWTRANSFORM = "viewTransform";
const std::string SHADERCONST_OSVIEWPOSITION = "osViewPosition";
const std::string SHADERCONST_VIEWPOSITION = "viewPosition";
const std::string SHADERCONST_OSLIGHTPOSITION = "osLightPosition";
const std::string SHADERCONST_EXTRUSIONFACTOR = "extrusionFactor";
const std::string SHADERCONST_LIGHTPOSITION = "lightPosition";
const std::string SHADERCONST_LIGHTDIFFUSE = "lightDiffuse";
const std::string SHADERCONST_LIGHTSPECULAR = "lightSpecular";
const std::string SHADERCONST_LIGHTATTENUATION = "lightAttenuation";
const std::string SHADERCONST_LIGHTSQUAREDATTENUATION = "lightSquaredAttenuation";
const std::string SHADERCONST_LIGHTDIRECTION = "lightDirection";
const std::string SHADERCONST_LIGHTAMBIENT = "lightAmbient";
const std::string SHADERCONST_KA = "Ka";
const std::string SHADERCONST_KD = "Kd";
const std::string SHADERCONST_KS = "Ks";
const std::string SHADERCONST_SHININESS = "shininess";

namespace {
// The four float components a non-matrix variable occupies in one register.
void RegisterFloats(const Var& var, float* data)
{
    // Zeroing first leaves unused components at 0, so a vector3 (1, 2, 3) becomes (1, 2, 3, 0),
    // while a float 0.5 is copied into all four as (0.5, 0.5, 0.5, 0.5).
    data[0] = data[1] = data[2] = data[3] = 0.0f;
    switch (var.getType()) {
    case VARTYPE_FLOAT: data[0] = data[1] = data[2] = data[3] = var.getFloat(); break;
    case VARTYPE_VECTOR2: var.getValues(data, 2); break;
    case VARTYPE_VECTOR3: var.getValues(data, 3); break;
    // Any other type reads four values; in this file it is reached only for vector4, because
    // setShaderVariable calls this function only for the float and vector cases.
    default: var.getValues(data, 4); break;
    }
}
}

// What differs between the two shader sides: the device calls, the matrix layout, how a
// type mismatch counts, and the failure texts.
struct RendererD3D::ShaderSide {
    HRESULT (*setB)(IDirect3DDevice9*, UINT, const BOOL*, UINT);
    HRESULT (*setI)(IDirect3DDevice9*, UINT, const int*, UINT);
    HRESULT (*setF)(IDirect3DDevice9*, UINT, const float*, UINT);
    // True on the vertex side only, where matrices are uploaded with rows and columns swapped.
    bool transposeMatrices;
    // When true, a declared type that differs from the variable's type raises V3D_ASSERT before
    // the variable is skipped.
    bool mismatchIsFault;
    const char* boolText;
    const char* intText;
    const char* floatText;
    const char* vector2Text;
    const char* vector3Text;
    const char* vector4Text;
    const char* matrixText;
};

// The failure texts name the call as the enforcement would.
const RendererD3D::ShaderSide RendererD3D::VertexSide = {
    [](IDirect3DDevice9* d, UINT r, const BOOL* v, UINT n) { return d->SetVertexShaderConstantB(r, v, n); },
    [](IDirect3DDevice9* d, UINT r, const int* v, UINT n) { return d->SetVertexShaderConstantI(r, v, n); },
    [](IDirect3DDevice9* d, UINT r, const float* v, UINT n) { return d->SetVertexShaderConstantF(r, v, n); },
    true,
    true,
    V3D_ENFORCEMENT_TEXT(SetVertexShaderConstantB, "Unable to set boolean vertexshader constant"),
    V3D_ENFORCEMENT_TEXT(SetVertexShaderConstantI, "Unable to set int vertexshader constant"),
    V3D_ENFORCEMENT_TEXT(SetVertexShaderConstantF, "Unable to set float vertexshader constant"),
    V3D_ENFORCEMENT_TEXT(SetVertexShaderConstantF, "Unable to set vector2 vertexshader constant"),
    V3D_ENFORCEMENT_TEXT(SetVertexShaderConstantF, "Unable to set vector3 vertexshader constant"),
    V3D_ENFORCEMENT_TEXT(SetVertexShaderConstantF, "Unable to set vector4 vertexshader constant"),
    V3D_ENFORCEMENT_TEXT(SetVertexShaderConstantF, "Unable to set matrix4 vertexshader constant")};

// The fragment side keeps the matrix layout and skips a type mismatch silently; its float,
// vector2, vector3 and vector4 cases share one failure text.
const RendererD3D::ShaderSide RendererD3D::FragmentSide = {
    [](IDirect3DDevice9* d, UINT r, const BOOL* v, UINT n) { return d->SetPixelShaderConstantB(r, v, n); },
    [](IDirect3DDevice9* d, UINT r, const int* v, UINT n) { return d->SetPixelShaderConstantI(r, v, n); },
    [](IDirect3DDevice9* d, UINT r, const float* v, UINT n) { return d->SetPixelShaderConstantF(r, v, n); },
    false,
    false,
    V3D_ENFORCEMENT_TEXT(SetPixelShaderConstantB, "Unable to set boolean pixelshader constant"),
    V3D_ENFORCEMENT_TEXT(SetPixelShaderConstantI, "Unable to set int pixelshader constant"),
    V3D_ENFORCEMENT_TEXT(SetPixelShaderConstantF, "Unable to set pixelshader constant"),
    V3D_ENFORCEMENT_TEXT(SetPixelShaderConstantF, "Unable to set pixelshader constant"),
    V3D_ENFORCEMENT_TEXT(SetPixelShaderConstantF, "Unable to set pixelshader constant"),
    V3D_ENFORCEMENT_TEXT(SetPixelShaderConstantF, "Unable to set pixelshader constant"),
    V3D_ENFORCEMENT_TEXT(SetPixelShaderConstantF, "Unable to set matrix4 pixelshader constant")};

void RendererD3D::setShaderVariable(const ShaderBase& shader, const Var& var, const ShaderSide& side)
{
    // A null declaration means the shader does not use this name, which is how each automatic
    // constant is set only where a shader declares it.
    ShaderConstantDecl* decl = shader.findConstant(var.getName());
    if (!decl)
        return;
    // Types must match exactly and no conversion is tried; for example, a Var holding a vector3
    // never reaches a constant declared as vector4.
    if (decl->getType() != var.getType()) {
        if (side.mismatchIsFault) {
            V3D_ASSERT(false);
        }
        return;
    }
    // The register comes from the shader's declaration. data holds 16 floats so that a matrix fits
    // its four registers; the other float cases use only the first four.
    const UINT r = UINT(decl->getRegister());
    float data[16];
    // Uploads count registers starting at r from data and hands the result to enforce with the
    // side's text.
    auto setFloats = [&](UINT count, const char* text) { enforce(side.setF(m_device, r, data, count), text, __LINE__); };
    switch (var.getType()) {
    case VARTYPE_BOOL: {
        // One boolean register receives the value as TRUE or FALSE.
        const BOOL value = var.getBool() ? TRUE : FALSE;
        enforce(side.setB(m_device, r, &value, 1), side.boolText, __LINE__);
        break;
    }
    case VARTYPE_INT: {
        const int v = var.getInt();
        // An integer register holds four ints, so the value is repeated in all four and exactly
        // one register is written.
        const int values[4] = {v, v, v, v};
        enforce(side.setI(m_device, r, values, 1), side.intText, __LINE__);
        break;
    }
    case VARTYPE_FLOAT:
        RegisterFloats(var, data);
        setFloats(1, side.floatText);
        break;
    case VARTYPE_VECTOR2:
        RegisterFloats(var, data);
        setFloats(1, side.vector2Text);
        break;
    case VARTYPE_VECTOR3:
        RegisterFloats(var, data);
        setFloats(1, side.vector3Text);
        break;
    case VARTYPE_VECTOR4:
        RegisterFloats(var, data);
        setFloats(1, side.vector4Text);
        break;
    case VARTYPE_MATRIX4:
        if (side.transposeMatrices) {
            float elements[16];
            var.getMatrix(elements);
            // Transposes: data[4 * i + j] takes elements[4 * j + i], so data[4] gets elements[1]
            // and data[1] gets elements[4], while the diagonal elements 0, 5, 10 and 15 stay in
            // place.
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j)
                    data[4 * i + j] = elements[4 * j + i];
        } else {
            var.getMatrix(data);
        }
        // Four registers of four floats carry the 16 elements.
        setFloats(4, side.matrixText);
        break;
    default:
        // Types outside the cases above throw instead of writing a register.
        V3D_THROW(GeneralException, "Unsupported variable type");
    }
}

void RendererD3D::setVertexShaderVariable(const Var& var)
{
    // The vertex shader is taken from m_currentPass, so a pass must be set before any vertex
    // constant is applied.
    V3D_ENFORCE(m_currentPass != nullptr, "No render pass set");
    setShaderVariable(*m_currentPass->getVertexShader(), var, VertexSide);
}

void RendererD3D::setFragmentShaderVariable(const Var& var)
{
    // getFragmentShader applies the same check on the current pass.
    setShaderVariable(*getFragmentShader(), var, FragmentSide);
}

void RendererD3D::setVertexShaderConstant(const std::string& name, const Matrix4& value)
{
    setVertexShaderVariable(Var(name, value));
}

void RendererD3D::setVertexShaderConstant(const std::string& name, const Vector4& value)
{
    setVertexShaderVariable(Var(name, value));
}

void RendererD3D::setVertexShaderConstant(const std::string& name, const Vector3& value)
{
    setVertexShaderVariable(Var(name, value));
}

void RendererD3D::setVertexShaderConstant(const std::string& name, float value)
{
    setVertexShaderVariable(Var(name, value));
}

void RendererD3D::setFragmentShaderConstant(const std::string& name, const Color4& value)
{
    // Passed as a vector4, so the colour reaches only a constant declared as vector4.
    setFragmentShaderVariable(Var(name, Vector4(value.r(), value.g(), value.b(), value.a())));
}

void RendererD3D::setFragmentShaderConstant(const std::string& name, float value)
{
    setFragmentShaderVariable(Var(name, value));
}

void RendererD3D::setFragmentShaderConstant(const std::string& name, const Vector3& value)
{
    setFragmentShaderVariable(Var(name, value));
}

void RendererD3D::setTransformVariables()
{
    // The product of projection and view is computed once and reused for transform, which is
    // projection × view × world; the factors stay in this order, since matrix products depend on
    // it.
    const Matrix4 projView = m_projectionMatrix * m_viewMatrix;
    setVertexShaderConstant(SHADERCONST_PROJVIEWTRANSFORM, projView);
    setVertexShaderConstant(SHADERCONST_VIEWWORLDTRANSFORM, m_viewMatrix * m_worldMatrix);
    setVertexShaderConstant(SHADERCONST_TRANSFORM, projView * m_worldMatrix);
    setVertexShaderConstant(SHADERCONST_WORLDTRANSFORM, m_worldMatrix);
    setVertexShaderConstant(SHADERCONST_VIEWTRANSFORM, m_viewMatrix);
    // Object-space positions: the inverse of the world matrix, as the silhouettes use.
    const Matrix4 objectSpace = m_worldMatrix.inverted();
    // Without a camera or a current light, those constants are not written, and the registers keep
    // whatever was last uploaded to them.
    if (m_currentCamera) {
        const Vector3 p = m_currentCamera->getPosition();
        setVertexShaderConstant(SHADERCONST_OSVIEWPOSITION, objectSpace.transform(Vector4(p.x(), p.y(), p.z(), 1.0f)));
        setVertexShaderConstant(SHADERCONST_VIEWPOSITION, p);
    }
    if (m_currentLight) {
        const Vector3 p = m_currentLight->getPosition();
        setVertexShaderConstant(SHADERCONST_OSLIGHTPOSITION, objectSpace.transform(Vector4(p.x(), p.y(), p.z(), 1.0f)));
    }
}

void RendererD3D::setExtrusionVariable()
{
    // Sends the stored factor as a float, so it lands only on a constant declared as float.
    setVertexShaderConstant(SHADERCONST_EXTRUSIONFACTOR, m_extrusionFactor);
}

void RendererD3D::setLightVariables(Light* light)
{
    // light is dereferenced, so it must not be null. Colours go to the fragment shader, and the
    // position taken from the world transform goes to the vertex shader.
    setFragmentShaderConstant(SHADERCONST_LIGHTDIFFUSE, light->getDiffuseColor());
    setFragmentShaderConstant(SHADERCONST_LIGHTSPECULAR, light->getSpecularColor());
    setVertexShaderConstant(SHADERCONST_LIGHTPOSITION, light->getWorldTransform().getTranslation());
    // PointLight is tested first; a light of neither type gets only its colours and its position.
    if (PointLight* point = dynamic_cast<PointLight*>(light)) {
        setFragmentShaderConstant(SHADERCONST_LIGHTATTENUATION, point->getLinearAttenuation());
        setFragmentShaderConstant(SHADERCONST_LIGHTSQUAREDATTENUATION, point->getSquaredAttenuation());
    } else if (DirectionalLight* directional = dynamic_cast<DirectionalLight*>(light)) {
        setFragmentShaderConstant(SHADERCONST_LIGHTDIRECTION, directional->getDirection());
    }
}

void RendererD3D::setMaterialVariables(Material* material)
{
    // Samplers are set first, then the four fixed material constants; Ka, Kd and Ks go as vector4
    // and shininess as float.
    setMaterialSamplers(material);
    setFragmentShaderConstant(SHADERCONST_KA, material->getAmbientColor());
    setFragmentShaderConstant(SHADERCONST_KD, material->getDiffuseColor());
    setFragmentShaderConstant(SHADERCONST_KS, material->getSpecularColor());
    setFragmentShaderConstant(SHADERCONST_SHININESS, material->getShininess());
    // Each material variable is offered to both shaders and lands wherever its name is declared
    // with the same type. A vertex constant of that name with another type hits the vertex side's
    // assert.
    for (auto it = material->varsBegin(); it != material->varsEnd(); ++it) {
        setVertexShaderVariable(*it);
        setFragmentShaderVariable(*it);
    }
}

Ptr<FragmentShaderBase> RendererD3D::getFragmentShader() const
{
    // Enforces that a pass is set before its fragment shader is returned.
    V3D_ENFORCE(m_currentPass != nullptr, "No render pass set");
    return m_currentPass->getFragmentShader();
}

}
