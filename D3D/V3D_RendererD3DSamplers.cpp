// RendererD3D: texture samplers, the material's layers and the pass's normalization and attenuation maps.

#include "V3D_RendererD3D.h"

#include "V3D_EngineBase.h"
#include "V3D_ExceptionBase.h"
#include "V3D_FragmentShaderD3D.h"
#include "V3D_Material.h"
#include "V3D_ShaderConstantDecl.h"
#include "V3D_Texture2DD3D.h"
#include "V3D_Texture3DD3D.h"
#include "V3D_TextureCubeD3D.h"
#include "V3D_TextureLayer.h"
#include "V3D_TextureManager.h"

namespace Vantor3D {

// Fragment shader constants are looked up by these names. A register whose name the shader does
// not declare is never touched by these functions.
const std::string SAMPLER_AMBIENTMAP = "ambientMap";
const std::string SAMPLER_DIFFUSEMAP = "diffuseMap";
const std::string SAMPLER_SPECULARMAP = "specularMap";
const std::string SAMPLER_NORMALMAP = "normalMap";
const std::string SAMPLER_REFLECTIONMAP = "reflectionMap";
const std::string SAMPLER_NORMALIZER = "normalizer";
const std::string SAMPLER_ATTENUATIONMAP = "attenuationMap";

// For each of the five material maps the shader declares, the material's layer of that map type is
// bound to the constant's register. If the material has no such layer, the register is cleared
// instead.
void RendererD3D::setMaterialSamplers(Material* material)
{
    Ptr<FragmentShaderBase> shader = getFragmentShader();
    const struct {
        const std::string& name;
        int map;
    } samplers[] = {{SAMPLER_AMBIENTMAP, MAPTYPE_AMBIENT},
                    {SAMPLER_DIFFUSEMAP, MAPTYPE_DIFFUSE},
                    {SAMPLER_SPECULARMAP, MAPTYPE_SPECULAR},
                    {SAMPLER_NORMALMAP, MAPTYPE_NORMAL},
                    {SAMPLER_REFLECTIONMAP, MAPTYPE_REFLECTION}};
    for (const auto& sampler : samplers) {
        ShaderConstantDecl* decl = shader->findConstant(sampler.name);
        if (!decl)
            continue;
        Ptr<TextureLayer> layer = material->getLayer(sampler.map);
        if (!!layer)
            setTextureLayer(DWORD(decl->getRegister()), *layer);
        else
            clearTexture(DWORD(decl->getRegister()));
    }
}

// The current value is read first so that an unchanged state costs no Set call. When enforced is
// false, a failed Set is ignored.
void RendererD3D::setSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value, bool enforced,
                                  const char* message)
{
    DWORD current = 0;
    m_device->GetSamplerState(sampler, type, &current);
    if (current == value)
        return;
    const HRESULT result = m_device->SetSamplerState(sampler, type, value);
    if (enforced && FAILED(result))
        V3D_THROW(GeneralException, message);
}

void RendererD3D::setTextureLayer(DWORD sampler, TextureLayer& layer)
{
    // Filter states are set unenforced, so a failing filter is ignored, while the address modes
    // below throw on failure.
    setSamplerState(sampler, D3DSAMP_MAGFILTER, GetD3DTextureFilter(layer.getMagFilter()), false, "");
    setSamplerState(sampler, D3DSAMP_MINFILTER, GetD3DTextureFilter(layer.getMinFilter()), false, "");
    setSamplerState(sampler, D3DSAMP_MIPFILTER, GetD3DTextureFilter(layer.getMipFilter()), false, "");
    setSamplerState(sampler, D3DSAMP_ADDRESSU, GetD3DTextureAddress(layer.getAddressU()), true,
                    "Unable to set address u sampler state");
    setSamplerState(sampler, D3DSAMP_ADDRESSV, GetD3DTextureAddress(layer.getAddressV()), true,
                    "Unable to set address v sampler state");
    setSamplerState(sampler, D3DSAMP_ADDRESSW, GetD3DTextureAddress(layer.getAddressW()), true,
                    "Unable to set address w sampler state");
    // Only a Texture2DD3D is bound; any other texture, or none, leaves the sampler empty, although
    // the states above are still applied. The texture is uploaded before its interface is taken.
    Ptr<Texture> texture = layer.getTexture();
    Texture2DD3D* texture2D = !!texture ? dynamic_cast<Texture2DD3D*>(texture.dumb()) : nullptr;
    if (texture2D) {
        texture2D->upload();
        V3D_ENFORCE(m_device->SetTexture(sampler, texture2D->getInterface()), "Unable to set texture");
    } else {
        clearTexture(sampler);
    }
}

void RendererD3D::clearTexture(DWORD sampler)
{
    V3D_ENFORCE(m_device->SetTexture(sampler, nullptr), "Unable to set empty texture");
}

// The normalizer and attenuation maps come from the texture manager and are bound only where the
// shader declares them. Either one throws if the manager's map is not the expected Direct3D
// texture kind.
void RendererD3D::setPassSamplers()
{
    Ptr<FragmentShaderBase> shader = getFragmentShader();
    if (ShaderConstantDecl* decl = shader->findConstant(SAMPLER_NORMALIZER)) {
        const DWORD sampler = DWORD(decl->getRegister());
        Ptr<Texture> map = GetTextureManager()->getNormalizationMap();
        TextureCubeD3D* cube = dynamic_cast<TextureCubeD3D*>(map.dumb());
        V3D_ENFORCE(cube != nullptr, "The normalization map is no Direct3D cube texture");
        cube->upload();
        V3D_ENFORCE(m_device->SetTexture(sampler, cube->getInterface()), "Unable to set texture");
        // These states are set directly, without the redundancy check, giving the normalizer wrap
        // addressing and point filtering every pass.
        V3D_ENFORCE(m_device->SetSamplerState(sampler, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP),
                    "Unable to set address u sampler state");
        V3D_ENFORCE(m_device->SetSamplerState(sampler, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP),
                    "Unable to set address v sampler state");
        V3D_ENFORCE(m_device->SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_POINT), "Unable to set mag filter");
        V3D_ENFORCE(m_device->SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_POINT), "Unable to set min filter");
        V3D_ENFORCE(m_device->SetSamplerState(sampler, D3DSAMP_MIPFILTER, D3DTEXF_POINT), "Unable to set mip filter");
    }
    if (ShaderConstantDecl* decl = shader->findConstant(SAMPLER_ATTENUATIONMAP)) {
        // The attenuation map gets no sampler state of its own and keeps whatever the register
        // last had.
        Ptr<Texture> map = GetTextureManager()->getAttenuationMap();
        Texture3DD3D* volume = dynamic_cast<Texture3DD3D*>(map.dumb());
        V3D_ENFORCE(volume != nullptr, "The attenuation map is no Direct3D volume texture");
        volume->upload();
        V3D_ENFORCE(m_device->SetTexture(DWORD(decl->getRegister()), volume->getInterface()),
                    "Unable to set attenuation map");
    }
}

}
