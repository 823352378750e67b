#include "V3D_RendererD3D.h"

#include "V3D_BufferManagerD3D.h"
#include "V3D_Camera.h"
#include "V3D_Config.h"
#include "V3D_DeviceD3D.h"
#include "V3D_DirectionalLight.h"
#include "V3D_DisplayMode.h"
#include "V3D_EngineD3D.h"
#include "V3D_ExceptionBase.h"
#include "V3D_FragmentShaderD3D.h"
#include "V3D_Image.h"
#include "V3D_ImageManager.h"
#include "V3D_Light.h"
#include "V3D_Log.h"
#include "V3D_Material.h"
#include "V3D_Model.h"
#include "V3D_PointLight.h"
#include "V3D_RenderPass.h"
#include "V3D_RenderPassManager.h"
#include "V3D_RenderTexture2D.h"
#include "V3D_RenderWindowBase.h"
#include "V3D_RenderWindowWin32.h"
#include "V3D_Scene.h"
#include "V3D_ShaderConstantDecl.h"
#include "V3D_ShadowVolume.h"
#include "V3D_SubSurface.h"
#include "V3D_Surface.h"
#include "V3D_SurfaceD3D.h"
#include "V3D_AdapterD3D.h"
#include "V3D_Texture2DD3D.h"
#include "V3D_Texture3DD3D.h"
#include "V3D_TextureCubeD3D.h"
#include "V3D_TextureLayer.h"
#include "V3D_TextureManager.h"
#include "V3D_TimerBase.h"
#include "V3D_VertexShaderD3D.h"
#include "V3D_Viewport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <list>
#include <utility>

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
const std::string SAMPLER_AMBIENTMAP = "ambientMap";
const std::string SAMPLER_DIFFUSEMAP = "diffuseMap";
const std::string SAMPLER_SPECULARMAP = "specularMap";
const std::string SAMPLER_NORMALMAP = "normalMap";
const std::string SAMPLER_REFLECTIONMAP = "reflectionMap";
const std::string SAMPLER_NORMALIZER = "normalizer";
const std::string SAMPLER_ATTENUATIONMAP = "attenuationMap";

D3DBLEND GetD3DBlend(int32_t factor)
{
    static const D3DBLEND table[] = {D3DBLEND_ZERO,         D3DBLEND_SRCALPHA,    D3DBLEND_DESTALPHA,
                                     D3DBLEND_INVSRCALPHA,  D3DBLEND_INVDESTALPHA, D3DBLEND_SRCCOLOR,
                                     D3DBLEND_DESTCOLOR,    D3DBLEND_INVSRCCOLOR, D3DBLEND_INVDESTCOLOR,
                                     D3DBLEND_ONE};
    if (factor >= 0 && factor <= 9)
        return table[factor];
    V3D_ASSERT(false);
    return D3DBLEND_ONE;
}

D3DSTENCILOP GetD3DStencilOp(int32_t operation)
{
    switch (operation) {
    case STENCILOP_DEC: return D3DSTENCILOP_DECR;
    case STENCILOP_DEC_SAT: return D3DSTENCILOP_DECRSAT;
    case STENCILOP_INC: return D3DSTENCILOP_INCR;
    case STENCILOP_INC_SAT: return D3DSTENCILOP_INCRSAT;
    case STENCILOP_INV: return D3DSTENCILOP_INVERT;
    case STENCILOP_KEEP: return D3DSTENCILOP_KEEP;
    case STENCILOP_REPLACE: return D3DSTENCILOP_REPLACE;
    case STENCILOP_ZERO: return D3DSTENCILOP_ZERO;
    }
    V3D_ASSERT(false);
    return D3DSTENCILOP_KEEP;
}

D3DCMPFUNC GetD3DCompareFunc(int32_t function)
{
    switch (function) {
    case STENCILFUNC_PASS: return D3DCMP_ALWAYS;
    case STENCILFUNC_FAIL: return D3DCMP_NEVER;
    case STENCILFUNC_LESS: return D3DCMP_LESS;
    case STENCILFUNC_LESSEQUAL: return D3DCMP_LESSEQUAL;
    case STENCILFUNC_EQUAL: return D3DCMP_EQUAL;
    case STENCILFUNC_NOTEQUAL: return D3DCMP_NOTEQUAL;
    case STENCILFUNC_GREATER: return D3DCMP_GREATER;
    case STENCILFUNC_GREATEREQUAL: return D3DCMP_GREATEREQUAL;
    }
    V3D_ASSERT(false);
    return D3DCMP_ALWAYS;
}

D3DCULL GetD3DCullMode(int32_t mode)
{
    switch (mode) {
    case CULLMODE_ACW: return D3DCULL_CW;
    case CULLMODE_CW: return D3DCULL_CCW;
    case CULLMODE_NONE: return D3DCULL_NONE;
    }
    V3D_ASSERT(false);
    return D3DCULL_NONE;
}

D3DFILLMODE GetD3DFillMode(int32_t mode)
{
    switch (mode) {
    case FILLMODE_POINT: return D3DFILL_POINT;
    case FILLMODE_WIREFRAME: return D3DFILL_WIREFRAME;
    case FILLMODE_SOLID: return D3DFILL_SOLID;
    }
    V3D_ASSERT(false);
    return D3DFILL_SOLID;
}

D3DPRIMITIVETYPE GetD3DPrimitiveType(int32_t surfaceType)
{
    switch (surfaceType) {
    case 0: return D3DPT_TRIANGLELIST;
    case 1: return D3DPT_TRIANGLESTRIP;
    case 2: return D3DPT_TRIANGLEFAN;
    case 3: return D3DPT_LINELIST;
    case 4: return D3DPT_LINESTRIP;
    case 5: return D3DPT_POINTLIST;
    }
    V3D_THROW(NotImplementedException, "No support for this surface type");
}

D3DTEXTUREFILTERTYPE GetD3DTextureFilter(uint32_t filter)
{
    switch (filter) {
    case 0: return D3DTEXF_NONE;
    case 1: return D3DTEXF_POINT;
    case 2: return D3DTEXF_LINEAR;
    case 3: return D3DTEXF_ANISOTROPIC;
    case 4: return D3DTEXF_LINEAR;
    case 5: return D3DTEXF_LINEAR;
    }
    V3D_ASSERT(false);
    return D3DTEXF_NONE;
}

D3DTEXTUREADDRESS GetD3DTextureAddress(uint32_t mode)
{
    switch (mode) {
    case 0: return D3DTADDRESS_WRAP;
    case 1: return D3DTADDRESS_MIRROR;
    case 2: return D3DTADDRESS_CLAMP;
    case 3: return D3DTADDRESS_BORDER;
    }
    V3D_ASSERT(false);
    return D3DTADDRESS_WRAP;
}

namespace {
// Vertex numbers a 16-bit index can reach.
const uint32_t kMaxIndexedVertices = 65536;

template <typename T> void ReleaseCom(T*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}
}

RendererD3D::RendererD3D(AdapterBase* adapter) : RendererD3D(adapter, static_cast<EngineD3D&>(GetEngine()).getD3D()) {}

RendererD3D::RendererD3D(AdapterBase* adapter, IDirect3D9* d3d)
    : RendererBase(adapter), m_passPhase(PHASE_NONE), m_lastFrameTime(0), m_d3d(d3d), m_device(nullptr),
      m_currentCamera(nullptr), m_currentMaterial(nullptr), m_currentPass(nullptr), m_currentLight(nullptr),
      m_bufferManager(nullptr), m_defaultSurface(nullptr), m_defaultDepthSurface(nullptr), m_shotSurface(nullptr),
      m_shotDepthSurface(nullptr), m_shotRequested(false), m_shotActive(false), m_shotWidth(640), m_shotHeight(480),
      m_extrusionFactor(100000.0f), m_scissorRect(0, 0, 1, 1), m_shadowDecl(nullptr), m_currentScene(nullptr)
{
    LogChannelMessage(LOGCHANNEL_DX9, "Creating device");
    createDevice();
}

RendererD3D::~RendererD3D()
{
    LogMessage("Shutting down D3D renderer");
    if (m_shotActive)
        releaseShotSurfaces();
    ReleaseCom(m_shadowDecl);
    releaseAllBuffers();
    delete m_bufferManager;
    m_bufferManager = nullptr;
    if (GetDeviceD3D() == m_device)
        SetDeviceD3D(nullptr);
    ReleaseCom(m_device);
}

void RendererD3D::createDevice()
{
    LogChannelMessage(LOGCHANNEL_DX9, "Creating a Direct3D Device COM object");
    const Config& config = *GetConfig();
    const DisplayMode& mode = config.getDisplayMode();
    Ptr<RenderWindowBase> window = GetEngine().getRenderWindow();
    RenderWindowWin32* windowWin32 = !!window ? dynamic_cast<RenderWindowWin32*>(window.dumb()) : nullptr;
    HWND handle = windowWin32 ? windowWin32->getHandle() : nullptr;

    D3DPRESENT_PARAMETERS parameters;
    std::memset(&parameters, 0, sizeof(parameters));
    parameters.BackBufferFormat = AdapterD3D::GetD3DPixelFormat(mode.getFormat());
    parameters.SwapEffect = D3DSWAPEFFECT_FLIP;
    parameters.Windowed = config.isWindowed() ? TRUE : FALSE;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
    parameters.MultiSampleType = D3DMULTISAMPLE_NONE;
    if (config.isWindowed()) {
        parameters.hDeviceWindow = handle;
    } else {
        parameters.BackBufferWidth = mode.getWidth();
        parameters.BackBufferHeight = mode.getHeight();
        parameters.BackBufferCount = config.getBackBufferCount();
    }
    // Without a window the device renders offscreen at the display mode's size.
    if (!handle) {
        parameters.BackBufferWidth = mode.getWidth();
        parameters.BackBufferHeight = mode.getHeight();
    }
    V3D_ENFORCE(m_d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, handle, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                    &parameters, &m_device),
                "Unable to create device");
    SetDeviceD3D(m_device);
    if (!!window) {
        IDirect3DSurface9* surface = nullptr;
        V3D_ENFORCE(m_device->GetRenderTarget(0, &surface), "Unable to get render target");
        // The device keeps its back buffer alive; the window holds it without a reference.
        surface->Release();
        window->setSurface(surface);
        setViewport(window->getActiveViewport());
    }
}

void RendererD3D::initialize()
{
    m_lastFrameTime = GetTimer() ? GetTimer()->getTime() : 0.0f;
    releaseAllBuffers();
    delete m_bufferManager;
    m_bufferManager = new BufferManagerD3D(&GetEngine(), 8192);
    createShadowDeclaration();
}

void RendererD3D::createShadowDeclaration()
{
    LogChannelMessage(LOGCHANNEL_DX9, "Creating shadow vertex declaration");
    const D3DVERTEXELEMENT9 elements[] = {
        {1, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        D3DDECL_END(),
    };
    ReleaseCom(m_shadowDecl);
    V3D_ENFORCE(m_device->CreateVertexDeclaration(elements, &m_shadowDecl), "Unable to create shadow vertex decl");
}

void RendererD3D::setRenderTarget(Ptr<RenderTarget> renderTarget)
{
    RenderTarget* target = renderTarget.dumb();
    if (RenderTexture2D* texture = dynamic_cast<RenderTexture2D*>(target)) {
        Texture2DD3D* textureD3D = dynamic_cast<Texture2DD3D*>(texture->getTexture().dumb());
        V3D_ENFORCE(textureD3D != nullptr, "Render texture without a Direct3D texture");
        if (!textureD3D->getInterface())
            textureD3D->create();
        IDirect3DSurface9* surface = nullptr;
        V3D_ENFORCE(textureD3D->getInterface()->GetSurfaceLevel(0, &surface), "Unable to get texture surface level");
        HRESULT result = m_device->SetRenderTarget(0, surface);
        surface->Release();
        V3D_ENFORCE(result, "Unable to set texture render target");
        // The shot's depth surface is only the shot's size; other targets keep the default one.
        if (m_shotActive)
            V3D_ENFORCE(m_device->SetDepthStencilSurface(m_defaultDepthSurface), "Unable to set default depth buffer");
    } else if (RenderWindowBase* window = dynamic_cast<RenderWindowBase*>(target)) {
        if (m_shotActive) {
            // While a shot is taken, the window's frame is drawn into the shot target.
            V3D_ENFORCE(m_device->SetRenderTarget(0, m_shotSurface), "Unable to set hires screenshot render target");
            V3D_ENFORCE(m_device->SetDepthStencilSurface(m_shotDepthSurface),
                        "Unable to set hires screenshot depth buffer");
        } else {
            V3D_ENFORCE(m_device->SetRenderTarget(0, static_cast<IDirect3DSurface9*>(window->getSurface())),
                        "Unable to set window render target");
        }
    }
    m_renderTarget = renderTarget;
    if (target) {
        target->update(GetTimer() ? GetTimer()->getTime() : 0.0f);
        setViewport(target->getActiveViewport());
    }
}

void RendererD3D::setViewport(const Viewport& viewport)
{
    Viewport pixels(viewport);
    pixels.updatePixelRect();
    int32_t left = pixels.getPixelLeft();
    int32_t right = pixels.getPixelRight();
    int32_t top = std::min(pixels.getPixelTop(), pixels.getPixelBottom());
    int32_t bottom = std::max(pixels.getPixelTop(), pixels.getPixelBottom());
    RenderTarget* target = viewport.getRenderTarget();
    if (m_shotActive && target && dynamic_cast<RenderWindowBase*>(target) && target->getWidth() > 0 &&
        target->getHeight() > 0) {
        // The window's viewport, scaled to the shot target.
        left = left * int32_t(m_shotWidth) / target->getWidth();
        right = right * int32_t(m_shotWidth) / target->getWidth();
        top = top * int32_t(m_shotHeight) / target->getHeight();
        bottom = bottom * int32_t(m_shotHeight) / target->getHeight();
    }
    D3DVIEWPORT9 d3dViewport;
    d3dViewport.X = DWORD(std::max(left, 0));
    d3dViewport.Y = DWORD(std::max(top, 0));
    d3dViewport.Width = DWORD(std::max(right - left, 0));
    d3dViewport.Height = DWORD(std::max(bottom - top, 0));
    d3dViewport.MinZ = 0.0f;
    d3dViewport.MaxZ = 1.0f;
    V3D_ENFORCE(m_device->SetViewport(&d3dViewport), "Unable to set viewport");
}

void RendererD3D::clear()
{
    V3D_ENFORCE(!!m_renderTarget, "No render target to clear");
    const Viewport viewport = m_renderTarget->getActiveViewport();
    DWORD flags = 0;
    if (viewport.getClearColorBuffer())
        flags |= D3DCLEAR_TARGET;
    if (viewport.getClearDepthBuffer())
        flags |= D3DCLEAR_ZBUFFER;
    if (viewport.getClearStencilBuffer())
        flags |= D3DCLEAR_STENCIL;
    const Color4 color = viewport.getClearColor();
    const D3DCOLOR packed = (DWORD(color.a() * 255.0f) << 24) | (DWORD(color.r() * 255.0f) << 16) |
                            (DWORD(color.g() * 255.0f) << 8) | DWORD(color.b() * 255.0f);
    V3D_ENFORCE(m_device->Clear(0, nullptr, flags, packed, viewport.getClearDepth(), viewport.getClearStencil()),
                "Unable to clear scene");
}

void RendererD3D::beginScene()
{
    V3D_ENFORCE(m_device->BeginScene(), "Unable to begin scene");
    m_currentPass = nullptr;
    m_currentLight = nullptr;
}

void RendererD3D::endScene()
{
    V3D_ENFORCE(m_device->EndScene(), "Unable to end scene");
}

void RendererD3D::present()
{
    const float now = GetTimer() ? GetTimer()->getTime() : 0.0f;
    if (!!m_renderTarget)
        m_renderTarget->update(now - m_lastFrameTime);
    m_lastFrameTime = now;
    // The frame is complete here, post-processing included.
    if (m_shotActive)
        saveShot();
    V3D_ENFORCE(m_device->Present(nullptr, nullptr, nullptr, nullptr), "Unable to present scene");
    resetObjectCounts();
    resetPolygonCounts();
    resetVertexCounts();
    resetLineCount();
    resetPointCount();
    if (m_shotRequested && !m_shotActive)
        beginShot();
}

void RendererD3D::requestScreenshot()
{
    m_shotRequested = true;
}

void RendererD3D::addLight(Light* light)
{
    if (std::find(m_lights.begin(), m_lights.end(), light) == m_lights.end())
        m_lights.push_back(light);
}

void RendererD3D::removeLight(Light* light)
{
    m_lights.erase(std::remove(m_lights.begin(), m_lights.end(), light), m_lights.end());
}

void RendererD3D::setCamera(Camera* camera)
{
    m_projectionMatrix = camera->getProjectionMatrix();
    m_viewMatrix = camera->getViewMatrix();
    m_currentCamera = camera;
}

void RendererD3D::renderScene(Scene* scene)
{
    m_currentScene = scene;
    if (getAmbientPass())
        ambientPass();
    if (getLighting()) {
        for (Light* light : m_lights) {
            if (!light->isVisible())
                continue;
            m_currentLight = light;
            if (getShadows()) {
                if (getObjectCount(OBJECTTYPE_LIGHT) != 0)
                    clearStencil();
                shadowPass(light);
            }
            lightingPass(light);
            addObjects(OBJECTTYPE_LIGHT, 1);
        }
    }
    m_passPhase = PHASE_NONE;
    m_currentScene = nullptr;
}

void RendererD3D::ambientPass()
{
    m_passPhase = PHASE_AMBIENT;
    applyMaterial(m_material.dumb());
    Color4 sum(0, 0, 0, 0);
    for (Light* light : m_lights)
        if (light->isVisible()) {
            const Color4 ambient = light->getAmbientColor();
            sum = Color4(sum.r() + ambient.r(), sum.g() + ambient.g(), sum.b() + ambient.b(), sum.a() + ambient.a());
        }
    auto clamp = [](float v) { return std::min(1.0f, std::max(0.0f, v)); };
    setFragmentShaderConstant(SHADERCONST_LIGHTAMBIENT, Color4(clamp(sum.r()), clamp(sum.g()), clamp(sum.b()), clamp(sum.a())));
    m_currentScene->renderObjects();
}

void RendererD3D::shadowPass(Light* light)
{
    m_passPhase = PHASE_SHADOW;
    light->updateShadowVolumes();
    setScissor(m_scissorRect);
    Ptr<RenderPass> pass = GetRenderPassManager()->getRenderPass("PointShadowZPass");
    pass->setColorWriteMask(getShadowVolumeColorWrite() ? 0xFFFFFFFF : 0);
    setRenderPass(*pass);
    setExtrusionVariable();
    setLightVariables(light);
    for (ShadowVolume* volume = light->getShadowVolumes(); volume; volume = volume->getNextInLight()) {
        setWorldMatrix(volume->getCaster()->getWorldTransform());
        setTransformVariables();
        renderShadowVolume(volume);
    }
}

void RendererD3D::lightingPass(Light* light)
{
    m_passPhase = PHASE_LIGHTING;
    applyMaterial(m_material.dumb());
    setLightVariables(light);
    m_currentScene->renderObjects();
}

void RendererD3D::clearStencil()
{
    V3D_ENFORCE(m_device->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0), "Unable to clear stencil buffer");
}

void RendererD3D::setScissor(const Rect& rect)
{
    const DisplayMode& mode = GetConfig()->getDisplayMode();
    const float width = float(mode.getWidth());
    const float height = float(mode.getHeight());
    RECT pixels;
    pixels.left = LONG(rect.left() * width);
    pixels.top = LONG(rect.top() * height);
    pixels.right = LONG(rect.right() * width);
    pixels.bottom = LONG(rect.bottom() * height);
    V3D_ENFORCE(m_device->SetScissorRect(&pixels), "Unable to set scissor rectangle");
}

void RendererD3D::applyMaterial(Material* material)
{
    if (!material)
        material = m_material.dumb();
    V3D_ENFORCE(material != nullptr, "No material to apply");
    RenderPassManager* passes = GetRenderPassManager();
    const bool blend = material->getShaderName() == "Blend";
    Ptr<RenderPass> pass;
    switch (m_passPhase) {
    case PHASE_AMBIENT:
        pass = blend ? passes->getRenderPass("Blend_Ambient") : passes->getAmbientPass();
        break;
    case PHASE_LIGHTING:
        pass = blend ? passes->getRenderPass("Blend_PointPhong") : passes->getPointPhongPass();
        break;
    case PHASE_SHADOW:
        break;
    case PHASE_NONE:
        pass = passes->getRenderPass(material->getShaderName());
        break;
    }
    if (m_passPhase != PHASE_SHADOW)
        setRenderPass(*pass);
    material->uploadLayers();
    setMaterialVariables(material);
    m_currentMaterial = material;
}

void RendererD3D::renderWithMaterialPass(Surface& surface)
{
    Ptr<Material> material = surface.getMaterial();
    setRenderPass(*GetRenderPassManager()->getRenderPass(material->getShaderName()));
    drawSurface(surface);
}

void RendererD3D::setRenderPass(RenderPass& pass)
{
    Ptr<VertexShaderBase> vertexShader = pass.getVertexShader();
    Ptr<FragmentShaderBase> fragmentShader = pass.getFragmentShader();
    vertexShader->upload();
    VertexShaderD3D* vertexD3D = dynamic_cast<VertexShaderD3D*>(vertexShader.dumb());
    V3D_ENFORCE(vertexD3D != nullptr, "Render pass without a Direct3D vertex shader");
    IDirect3DVertexShader9* currentVertex = nullptr;
    V3D_ENFORCE(m_device->GetVertexShader(&currentVertex), "Unable to get vertex shader");
    if (currentVertex)
        currentVertex->Release();
    if (currentVertex != vertexD3D->getInterface())
        V3D_ENFORCE(m_device->SetVertexShader(vertexD3D->getInterface()), "Unable to set vertex shader");

    fragmentShader->upload();
    FragmentShaderD3D* fragmentD3D = dynamic_cast<FragmentShaderD3D*>(fragmentShader.dumb());
    V3D_ENFORCE(fragmentD3D != nullptr, "Render pass without a Direct3D fragment shader");
    IDirect3DPixelShader9* currentPixel = nullptr;
    V3D_ENFORCE(m_device->GetPixelShader(&currentPixel), "Unable to get pixel shader");
    if (currentPixel)
        currentPixel->Release();
    if (currentPixel != fragmentD3D->getInterface())
        V3D_ENFORCE(m_device->SetPixelShader(fragmentD3D->getInterface()), "Unable to set pixel shader");

    m_currentPass = &pass;
    setRenderState(D3DRS_CULLMODE, GetD3DCullMode(pass.getCullMode()));
    setRenderState(D3DRS_FILLMODE, GetD3DFillMode(pass.getFillMode()));
    setRenderState(D3DRS_ZENABLE, pass.isDepthEnabled() ? 1 : 0);
    setRenderState(D3DRS_ZWRITEENABLE, pass.isDepthWriteEnabled() ? 1 : 0);
    setRenderState(D3DRS_COLORWRITEENABLE, pass.getColorWriteMask());
    setRenderState(D3DRS_SCISSORTESTENABLE, pass.isScissorEnabled() ? 1 : 0);
    setRenderState(D3DRS_STENCILENABLE, pass.isStencilEnabled() ? 1 : 0);
    setRenderState(D3DRS_TWOSIDEDSTENCILMODE, pass.isTwoSidedStencilEnabled() ? 1 : 0);
    setRenderState(D3DRS_STENCILFAIL, GetD3DStencilOp(pass.getStencilFail()));
    setRenderState(D3DRS_STENCILZFAIL, GetD3DStencilOp(pass.getStencilDepthFail()));
    setRenderState(D3DRS_STENCILPASS, GetD3DStencilOp(pass.getStencilPass()));
    setRenderState(D3DRS_CCW_STENCILFAIL, GetD3DStencilOp(pass.getAcwStencilFail()));
    setRenderState(D3DRS_CCW_STENCILZFAIL, GetD3DStencilOp(pass.getAcwStencilDepthFail()));
    setRenderState(D3DRS_CCW_STENCILPASS, GetD3DStencilOp(pass.getAcwStencilPass()));
    setRenderState(D3DRS_STENCILFUNC, GetD3DCompareFunc(pass.getStencilFunction()));
    setRenderState(D3DRS_STENCILREF, pass.getStencilReference());
    setRenderState(D3DRS_STENCILMASK, pass.getStencilMask());
    setRenderState(D3DRS_STENCILWRITEMASK, pass.getStencilWriteMask());
    setRenderState(D3DRS_ALPHABLENDENABLE, pass.isBlendEnabled() ? 1 : 0);
    setRenderState(D3DRS_SRCBLEND, GetD3DBlend(pass.getSourceBlend()));
    setRenderState(D3DRS_DESTBLEND, GetD3DBlend(pass.getDestinationBlend()));
    setPassSamplers();
}

void RendererD3D::setRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    DWORD current = 0;
    m_device->GetRenderState(state, &current);
    if (current != value)
        V3D_ENFORCE(m_device->SetRenderState(state, value), "Unable to set render state");
}

void RendererD3D::releaseShotSurfaces()
{
    ReleaseCom(m_shotSurface);
    ReleaseCom(m_shotDepthSurface);
    ReleaseCom(m_defaultSurface);
    ReleaseCom(m_defaultDepthSurface);
    m_shotActive = false;
}

void RendererD3D::beginShot()
{
    try {
        V3D_ENFORCE(m_device->CreateRenderTarget(m_shotWidth, m_shotHeight, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0,
                                                 TRUE, &m_shotSurface, nullptr),
                    "Unable to create hires screenshot render target");
        V3D_ENFORCE(m_device->CreateDepthStencilSurface(m_shotWidth, m_shotHeight, D3DFMT_D24S8, D3DMULTISAMPLE_NONE,
                                                        0, TRUE, &m_shotDepthSurface, nullptr),
                    "Unable to create hires screenshot depth buffer");
        V3D_ENFORCE(m_device->GetRenderTarget(0, &m_defaultSurface), "Unable to get default render target");
        V3D_ENFORCE(m_device->GetDepthStencilSurface(&m_defaultDepthSurface), "Unable to get default depth buffer");
        V3D_ENFORCE(m_device->SetRenderTarget(0, m_shotSurface), "Unable to set hires screenshot render target");
        V3D_ENFORCE(m_device->SetDepthStencilSurface(m_shotDepthSurface), "Unable to set hires screenshot depth buffer");
        D3DVIEWPORT9 viewport = {0, 0, m_shotWidth, m_shotHeight, 0.0f, 1.0f};
        V3D_ENFORCE(m_device->SetViewport(&viewport), "Unable to set hires screenshot viewport");
        m_shotActive = true;
    } catch (const ExceptionBase&) {
        LogChannelMessage(LOGCHANNEL_DX9, "Unable to make screenshot");
        // Put the device back as it was before the attempt.
        if (m_defaultSurface)
            m_device->SetRenderTarget(0, m_defaultSurface);
        if (m_defaultDepthSurface)
            m_device->SetDepthStencilSurface(m_defaultDepthSurface);
        releaseShotSurfaces();
    }
}

void RendererD3D::saveShot()
{
    try {
        D3DLOCKED_RECT locked;
        V3D_ENFORCE(m_shotSurface->LockRect(&locked, nullptr, D3DLOCK_READONLY), "Unable to lock the backbuffer");
        Ptr<Image> image(new Image(int32_t(m_shotWidth), int32_t(m_shotHeight), 4));
        uint8_t* out = image->getData();
        const uint8_t* row = static_cast<const uint8_t*>(locked.pBits);
        for (UINT y = 0; y < m_shotHeight; ++y, row += locked.Pitch)
            for (UINT x = 0; x < m_shotWidth; ++x) {
                *out++ = row[4 * x + 2];
                *out++ = row[4 * x + 1];
                *out++ = row[4 * x + 0];
            }
        V3D_ENFORCE(m_shotSurface->UnlockRect(), "Unable to unlock the backbuffer");
        std::string name;
        for (int n = 0;; ++n) {
            name = "shot" + std::to_string(n) + ".png";
            FILE* file = std::fopen(name.c_str(), "rb");
            if (!file)
                break;
            std::fclose(file);
        }
        V3D_ENFORCE(ImageManager::getInstance().writeImage(image, name), "Unable to write the screenshot");
    } catch (const ExceptionBase& e) {
        LogChannelMessage(LOGCHANNEL_DX9, std::string("Unable to make screenshot: ") + e.what() + "\n");
    }
    endShot();
    m_shotRequested = false;
}

void RendererD3D::endShot()
{
    V3D_ASSERT(m_shotSurface && m_shotDepthSurface);
    try {
        V3D_ENFORCE(m_device->SetRenderTarget(0, m_defaultSurface),
                    "Unable to switch back to the default render target");
        V3D_ENFORCE(m_device->SetDepthStencilSurface(m_defaultDepthSurface),
                    "Unable to switch back to the default depth surface");
    } catch (...) {
        releaseShotSurfaces();
        throw;
    }
    releaseShotSurfaces();
}

namespace {
template <typename Buffer, typename Array> Buffer* Fill(Buffer* buffer, Array& array)
{
    buffer->markUsed();
    buffer->write(array.data(), array.getSize());
    return buffer;
}

struct Welded {
    IndexArray indices;
    VertexArray positions;
    NormalArray normals;
    TangentArray tangents;
    UVCoordArray uvs;
    BlendWeightArray weights[8];
    BlendIndexArray blendIndices[8];
    bool active = false;
};

// Gives every distinct (position index, texture index) pair its own vertex.
void Weld(Surface& surface, Welded& welded)
{
    IndexArray& indices = surface.getIndices();
    IndexArray& texIndices = surface.getTexIndices();
    if (texIndices.isEmpty())
        texIndices = indices;
    V3D_ASSERT(indices.getSize() == texIndices.getSize());
    V3D_ENFORCE(indices.getSize() == texIndices.getSize(), "Texture indices do not match the indices");
    const uint32_t numVertices = surface.getNumVertices();
    const uint32_t count = indices.getSize();
    std::vector<std::list<std::pair<uint16_t, uint32_t>>> lists(numVertices);
    for (uint32_t i = 0; i < count; ++i) {
        V3D_ENFORCE(indices[i] < numVertices, "Index beyond the surface's vertices");
        lists[indices[i]].push_front(std::make_pair(texIndices[i], i));
    }
    welded.indices = IndexArray(count);
    std::vector<std::pair<uint16_t, uint16_t>> vertices;  // (old vertex, texture index)
    for (uint32_t p = 0; p < numVertices; ++p) {
        auto& list = lists[p];
        while (!list.empty()) {
            const uint16_t t = list.front().first;
            V3D_ENFORCE(vertices.size() < kMaxIndexedVertices, "Welded surface has too many vertices for 16-bit indices");
            const uint16_t n = uint16_t(vertices.size());
            for (auto it = list.begin(); it != list.end();) {
                if (it->first == t) {
                    welded.indices[it->second] = n;
                    it = list.erase(it);
                } else {
                    ++it;
                }
            }
            vertices.push_back(std::make_pair(uint16_t(p), t));
        }
    }
    const uint32_t k = uint32_t(vertices.size());
    if (surface.hasVertices())
        welded.positions = VertexArray(k);
    if (surface.hasNormals())
        welded.normals = NormalArray(k);
    if (surface.hasTangents())
        welded.tangents = TangentArray(k);
    if (surface.hasUVCoords(0))
        welded.uvs = UVCoordArray(k);
    for (uint32_t c = 0; c < 8; ++c) {
        if (surface.hasBlendWeights(c))
            welded.weights[c] = BlendWeightArray(k);
        if (surface.hasBlendIndices(c))
            welded.blendIndices[c] = BlendIndexArray(k);
    }
    for (uint32_t n = 0; n < k; ++n) {
        const uint16_t p = vertices[n].first;
        const uint16_t t = vertices[n].second;
        if (surface.hasVertices())
            welded.positions[n] = surface.getVertices()[p];
        if (surface.hasNormals())
            welded.normals[n] = surface.getNormals()[p];
        if (surface.hasTangents())
            welded.tangents[n] = surface.getTangents()[p];
        if (surface.hasUVCoords(0)) {
            V3D_ENFORCE(t < surface.getUVCoords(0).getSize(), "Texture index beyond the texture coordinates");
            welded.uvs[n] = surface.getUVCoords(0)[t];
        }
        for (uint32_t c = 0; c < 8; ++c) {
            if (surface.hasBlendWeights(c))
                welded.weights[c][n] = surface.getBlendWeights(c)[p];
            if (surface.hasBlendIndices(c))
                welded.blendIndices[c][n] = surface.getBlendIndices(c)[p];
        }
    }
    welded.active = true;
    surface.setNumUsedVertices(k);
}
}

void RendererD3D::uploadSurface(Surface& surface)
{
    if (surface.isUploaded())
        return;
    V3D_ENFORCE(surface.hasIndices(), "Surface must have indices");
    uint32_t weightChannels = 0;
    uint32_t indexChannels = 0;
    for (uint32_t c = 0; c < 8; ++c) {
        weightChannels += surface.hasBlendWeights(c) ? 1 : 0;
        indexChannels += surface.hasBlendIndices(c) ? 1 : 0;
    }

    Welded welded;
    if (surface.hasTexIndices()) {
        // Welding renumbers the vertices; arrays kept in the old numbering would no longer fit.
        if (surface.hasSubSurfaces())
            V3D_THROW(GeneralException, "Texture indices cannot be combined with sub-surfaces");
        for (uint32_t c = 1; c < 8; ++c)
            if (surface.hasUVCoords(c))
                V3D_THROW(GeneralException, "Texture indices cannot be combined with texture channels 1 to 7");
        Weld(surface, welded);
    } else {
        surface.setNumUsedVertices(surface.getNumVertices());
    }
    const uint32_t usedVertices = surface.getNumUsedVertices();
    V3D_ENFORCE(usedVertices <= kMaxIndexedVertices, "Surface has too many vertices for 16-bit indices");

    IndexArray& indices = welded.active ? welded.indices : surface.getIndices();
    VertexArray* positions = surface.hasVertices() ? (welded.active ? &welded.positions : &surface.getVertices()) : nullptr;
    NormalArray* normals = surface.hasNormals() ? (welded.active ? &welded.normals : &surface.getNormals()) : nullptr;
    TangentArray* tangents = surface.hasTangents() ? (welded.active ? &welded.tangents : &surface.getTangents()) : nullptr;
    BinormalArray* binormals = surface.hasBinormals() ? &surface.getBinormals() : nullptr;
    TransVertexArray* transformed = surface.hasTransVertices() ? &surface.getTransVertices() : nullptr;
    UVCoordArray* uvs[8];
    BlendWeightArray* weights[8];
    BlendIndexArray* blendIndices[8];
    for (uint32_t c = 0; c < 8; ++c) {
        uvs[c] = surface.hasUVCoords(c) ? ((c == 0 && welded.active) ? &welded.uvs : &surface.getUVCoords(c)) : nullptr;
        weights[c] = surface.hasBlendWeights(c) ? (welded.active ? &welded.weights[c] : &surface.getBlendWeights(c)) : nullptr;
        blendIndices[c] =
            surface.hasBlendIndices(c) ? (welded.active ? &welded.blendIndices[c] : &surface.getBlendIndices(c)) : nullptr;
    }

    SurfaceD3D* record = surfaceRecord(surface);
    record->m_staticIndices = Fill(m_bufferManager->getIndexBufferStatic(indices.getSize()), indices);

    UINT vertexSize = 0;
    if (positions) {
        if (positions->isDynamic()) {
            record->m_dynamicPositions = Fill(m_bufferManager->getVector3Buffer(positions->getSize()), *positions);
        } else {
            VertexArray& own = surface.getVertices();
            const uint32_t n = surface.getNumVertices();
            V3D_ENFORCE(2 * n <= kMaxIndexedVertices, "Shadow stream has too many vertices for 16-bit indices");
            std::vector<float> shadow(size_t(8) * n);
            for (uint32_t i = 0; i < n; ++i)
                for (int w = 0; w < 2; ++w) {
                    float* out = &shadow[(size_t(w) * n + i) * 4];
                    out[0] = own[i].x();
                    out[1] = own[i].y();
                    out[2] = own[i].z();
                    out[3] = w == 0 ? 1.0f : 0.0f;
                }
            record->m_positions = m_bufferManager->getVertexBufferStatic(UINT(shadow.size()));
            record->m_positions->markUsed();
            record->m_positions->write(shadow.data(), UINT(shadow.size()));
            vertexSize += 12;
        }
    }
    if (transformed) {
        V3D_ENFORCE(transformed->isStatic(), "Dynamic transformed vertices are not supported");
        vertexSize += 16;
    }
    if (normals) {
        if (normals->isDynamic())
            record->m_dynamicNormals = Fill(m_bufferManager->getNormalBuffer(normals->getSize()), *normals);
        else
            vertexSize += 12;
    }
    if (tangents) {
        if (tangents->isDynamic())
            record->m_dynamicTangents = Fill(m_bufferManager->getTangentBuffer(tangents->getSize()), *tangents);
        else
            vertexSize += 12;
    }
    if (binormals) {
        if (binormals->isDynamic())
            record->m_dynamicBinormals = Fill(m_bufferManager->getBinormalBuffer(binormals->getSize()), *binormals);
        else
            vertexSize += 12;
    }
    for (uint32_t c = 0; c < 8; ++c) {
        if (uvs[c]) {
            if (uvs[c]->isDynamic())
                record->m_dynamicUVCoords[c] = Fill(m_bufferManager->getTexCoord2Buffer(uvs[c]->getSize()), *uvs[c]);
            else
                vertexSize += 8;
        }
        if (weights[c]) {
            V3D_ENFORCE(weights[c]->isStatic(), "Only static blend weights supported");
            vertexSize += 4;
        }
        if (blendIndices[c]) {
            V3D_ENFORCE(blendIndices[c]->isStatic(), "Only static blend indices supported");
            vertexSize += 4;
        }
    }

    const bool staticPositions = positions && positions->isStatic();
    if (vertexSize != 0) {
        std::vector<float> stream;
        stream.reserve(size_t(vertexSize / 4) * usedVertices);
        for (uint32_t k = 0; k < usedVertices; ++k) {
            if (staticPositions) {
                const Vector3& p = (*positions)[k];
                stream.insert(stream.end(), {p.x(), p.y(), p.z()});
            }
            if (transformed) {
                const Vector4& p = (*transformed)[k];
                stream.insert(stream.end(), {p.x(), p.y(), p.z(), p.w()});
            }
            if (normals && normals->isStatic())
                stream.insert(stream.end(), {(*normals)[k].x(), (*normals)[k].y(), (*normals)[k].z()});
            if (tangents && tangents->isStatic())
                stream.insert(stream.end(), {(*tangents)[k].x(), (*tangents)[k].y(), (*tangents)[k].z()});
            if (binormals && binormals->isStatic())
                stream.insert(stream.end(), {(*binormals)[k].x(), (*binormals)[k].y(), (*binormals)[k].z()});
            for (uint32_t c = 0; c < 8; ++c)
                if (uvs[c] && uvs[c]->isStatic())
                    stream.insert(stream.end(), {(*uvs[c])[k].u(), (*uvs[c])[k].v()});
            // All weights, then all indices: the order of the declaration.
            for (uint32_t c = 0; c < 8; ++c)
                if (weights[c])
                    stream.push_back((*weights[c])[k]);
            for (uint32_t c = 0; c < 8; ++c)
                if (blendIndices[c])
                    stream.push_back((*blendIndices[c])[k]);
        }
        V3D_ENFORCE(stream.size() == size_t(vertexSize / 4) * usedVertices, "Surface arrays are shorter than its vertices");
        record->m_vertices = m_bufferManager->getVertexBufferStatic(UINT(stream.size()));
        record->m_vertices->markUsed();
        record->m_vertices->write(stream.data(), UINT(stream.size()));
        record->m_vertexStride = vertexSize;
    }

    std::vector<D3DVERTEXELEMENT9> elements;
    WORD offset = 0;
    auto add = [&](bool onStream0, WORD stream, D3DDECLTYPE type, D3DDECLUSAGE usage, BYTE usageIndex, WORD size) {
        elements.push_back({onStream0 ? WORD(0) : stream, onStream0 ? offset : WORD(0), type, D3DDECLMETHOD_DEFAULT,
                            usage, usageIndex});
        if (onStream0)
            offset = WORD(offset + size);
    };
    if (positions)
        add(positions->isStatic(), 1, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0, 12);
    else if (transformed)
        add(true, 0, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION, 0, 16);
    else
        V3D_THROW(GeneralException, "No vertices to upload");
    if (positions && transformed)
        add(true, 0, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION, 1, 16);
    if (normals)
        add(normals->isStatic(), 2, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0, 12);
    if (tangents)
        add(tangents->isStatic(), 3, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TANGENT, 0, 12);
    if (binormals)
        add(binormals->isStatic(), 4, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_BINORMAL, 0, 12);
    for (uint32_t c = 0; c < 8; ++c)
        if (uvs[c])
            add(uvs[c]->isStatic(), WORD(7 + c), D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, BYTE(c), 8);
    for (uint32_t j = 0; j < weightChannels; ++j)
        add(true, 0, D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_BLENDWEIGHT, BYTE(j), 4);
    for (uint32_t j = 0; j < indexChannels; ++j)
        add(true, 0, D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_BLENDINDICES, BYTE(j), 4);
    V3D_ASSERT(offset == vertexSize);
    elements.push_back(D3DDECL_END());
    V3D_ENFORCE(m_device->CreateVertexDeclaration(elements.data(), &record->m_vertexDecl),
                "Unable to create vertex declaration");
    surface.setUploaded(true);
}

void RendererD3D::uploadSubSurface(SubSurface& subSurface)
{
    if (subSurface.isUploaded())
        return;
    ReleaseSubSurfaceIndices(subSurface);
    IndexArray& indices = subSurface.getIndices();
    SubSurfaceIndicesD3D* record = new SubSurfaceIndicesD3D();
    if (indices.isDynamic())
        record->m_dynamic = Fill(m_bufferManager->getIndexBufferDynamic(indices.getSize()), indices);
    else
        record->m_static = Fill(m_bufferManager->getIndexBufferStatic(indices.getSize()), indices);
    subSurface.setRenderData(record);
    m_subSurfaces.insert(&subSurface);
    subSurface.setUploaded(true);
}

SurfaceD3D* RendererD3D::surfaceRecord(Surface& surface)
{
    if (!surface.getRenderData())
        m_surfaces.insert(&surface);
    return GetSurfaceD3D(surface);
}

void RendererD3D::releaseSurfaceBuffers(Surface& surface)
{
    ReleaseSurfaceD3D(surface);
    m_surfaces.erase(&surface);
}

void RendererD3D::releaseSubSurfaceBuffers(SubSurface& subSurface)
{
    ReleaseSubSurfaceIndices(subSurface);
    m_subSurfaces.erase(&subSurface);
}

void RendererD3D::releaseAllBuffers()
{
    // Surfaces that outlive the renderer hold no buffers of a deleted pool; a later renderer uploads them anew.
    for (SubSurface* subSurface : m_subSurfaces) {
        ReleaseSubSurfaceIndices(*subSurface);
        subSurface->setUploaded(false);
    }
    m_subSurfaces.clear();
    for (Surface* surface : m_surfaces) {
        ReleaseSurfaceD3D(*surface);
        surface->setUploaded(false);
    }
    m_surfaces.clear();
}

void RendererD3D::setStreams(Surface& surface)
{
    SurfaceD3D* record = surfaceRecord(surface);
    if (record->m_vertices)
        V3D_ENFORCE(m_device->SetStreamSource(0, record->m_vertices->getInterface(), 0, record->m_vertexStride),
                    "Unable to set static vertices");
    if (record->m_dynamicPositions)
        V3D_ENFORCE(m_device->SetStreamSource(1, record->m_dynamicPositions->getInterface(), 0, 12),
                    "Unable to set dynamic positions");
    if (record->m_dynamicTransformedPositions)
        V3D_ENFORCE(m_device->SetStreamSource(1, record->m_dynamicTransformedPositions->getInterface(), 0, 16),
                    "Unable to set dynamic transformed positions");
    if (record->m_dynamicNormals)
        V3D_ENFORCE(m_device->SetStreamSource(2, record->m_dynamicNormals->getInterface(), 0, 12),
                    "Unable to set dynamic normals");
    if (record->m_dynamicTangents)
        V3D_ENFORCE(m_device->SetStreamSource(3, record->m_dynamicTangents->getInterface(), 0, 12),
                    "Unable to set dynamic tangents");
    if (record->m_dynamicBinormals)
        V3D_ENFORCE(m_device->SetStreamSource(4, record->m_dynamicBinormals->getInterface(), 0, 12),
                    "Unable to set dynamic binormals");
    if (record->m_dynamicDiffuseColors)
        V3D_ENFORCE(m_device->SetStreamSource(5, record->m_dynamicDiffuseColors->getInterface(), 0, 4),
                    "Unable to set dynamic diffuse colors");
    if (record->m_dynamicSpecularColors)
        V3D_ENFORCE(m_device->SetStreamSource(6, record->m_dynamicSpecularColors->getInterface(), 0, 4),
                    "Unable to set dynamic specular colors");
    for (UINT c = 0; c < 8; ++c)
        if (record->m_dynamicUVCoords[c])
            V3D_ENFORCE(m_device->SetStreamSource(7 + c, record->m_dynamicUVCoords[c]->getInterface(), 0, 8),
                        "Unable to set dynamic texture coordinates");
    V3D_ENFORCE(m_device->SetVertexDeclaration(record->m_vertexDecl), "Unable to set direct3d vertex declaration");
}

void RendererD3D::setShadowStreams(Surface& surface)
{
    SurfaceD3D* record = surfaceRecord(surface);
    V3D_ENFORCE(record->m_positions != nullptr, "Surface has no shadow stream");
    V3D_ENFORCE(m_device->SetStreamSource(1, record->m_positions->getInterface(), 0, 16), "Unable to set positions");
    V3D_ENFORCE(m_device->SetVertexDeclaration(m_shadowDecl), "Unable to set shadow vertex declaration");
}

void RendererD3D::setIndices(Surface& surface)
{
    SurfaceD3D* record = surfaceRecord(surface);
    if (record->m_staticIndices)
        V3D_ENFORCE(m_device->SetIndices(record->m_staticIndices->getInterface()), "Unable to set 16-bit indices");
}

void RendererD3D::setSubSurfaceIndices(SubSurface& subSurface)
{
    SubSurfaceIndicesD3D* record = GetSubSurfaceIndexBuffer(subSurface);
    V3D_ENFORCE(record != nullptr, "Surface indices upload error");
    IDirect3DIndexBuffer9* buffer = record->m_static ? record->m_static->getInterface() : record->m_dynamic->getInterface();
    V3D_ENFORCE(m_device->SetIndices(buffer), "Unable to set 16-bit indices");
}

void RendererD3D::drawIndexed(Surface& surface, IndexArray& indices, int32_t type, PolygonType polygonType)
{
    const UINT n = indices.getSize();
    if (n == 0)
        return;
    const UINT vertices = polygonType == POLYGONTYPE_SHADOW ? 2 * surface.getNumVertices() : surface.getNumUsedVertices();
    switch (type) {
    case 0:
        V3D_ENFORCE(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, vertices, 0, n / 3),
                    "Unable to draw indexed triangle list");
        addPolygons(polygonType, int32_t(n / 3));
        break;
    case 1:
        V3D_ENFORCE(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 0, vertices, 0, n - 2),
                    "Unable to draw indexed triangle strip");
        addPolygons(polygonType, int32_t(n - 2));
        break;
    case 2:
        V3D_ENFORCE(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLEFAN, 0, 0, vertices, 0, n - 2),
                    "Unable to draw indexed triangle fan");
        addPolygons(polygonType, int32_t(n - 2));
        break;
    case 3:
        V3D_ENFORCE(m_device->DrawIndexedPrimitive(D3DPT_LINELIST, 0, 0, vertices, 0, n / 2),
                    "Unable to draw indexed line list");
        addLines(int32_t(n / 2));
        break;
    case 4:
        V3D_ENFORCE(m_device->DrawIndexedPrimitive(D3DPT_LINESTRIP, 0, 0, vertices, 0, n - 1),
                    "Unable to draw indexed line strip");
        addLines(int32_t(n - 1));
        break;
    case 5:
        V3D_ENFORCE(m_device->DrawIndexedPrimitive(D3DPT_POINTLIST, 0, 0, vertices, 0, n),
                    "Unable to draw indexed point list");
        addPoints(int32_t(n));
        break;
    default:
        V3D_THROW(NotImplementedException, "Support for this surface type is not implemented");
    }
}

void RendererD3D::drawSurface(Surface& surface)
{
    applyMaterial(surface.getMaterial().dumb());
    setTransformVariables();
    uploadSurface(surface);
    if (!surface.hasSubSurfaces()) {
        setStreams(surface);
        if (surface.hasIndices()) {
            setIndices(surface);
            drawIndexed(surface, surface.getIndices(), surface.getSurfaceType(), POLYGONTYPE_SURFACE);
        } else {
            const UINT n = surface.getNumPrimitives();
            if (n > 0)
                V3D_ENFORCE(m_device->DrawPrimitive(GetD3DPrimitiveType(surface.getSurfaceType()), 0, n),
                            "Unable to draw primitives");
        }
    }
    for (auto it = surface.subSurfacesBegin(); it != surface.subSurfacesEnd(); ++it)
        renderSubSurface(**it);
}

void RendererD3D::renderSubSurface(SubSurface& subSurface)
{
    if (!subSurface.hasIndices())
        return;
    applyMaterial(subSurface.getMaterial().dumb());
    setTransformVariables();
    Surface& surface = *subSurface.getSurface();
    uploadSurface(surface);
    uploadSubSurface(subSurface);
    setStreams(surface);
    setSubSurfaceIndices(subSurface);
    drawIndexed(surface, subSurface.getIndices(), subSurface.getType(), POLYGONTYPE_SURFACE);
}

void RendererD3D::renderShadowVolume(ShadowVolume* volume)
{
    SubSurface* sides = volume->getSubSurface();
    if (sides && sides->hasIndices()) {
        setTransformVariables();
        Surface& surface = *sides->getSurface();
        uploadSurface(surface);
        uploadSubSurface(*sides);
        setShadowStreams(surface);
        setSubSurfaceIndices(*sides);
        drawIndexed(surface, sides->getIndices(), sides->getType(), POLYGONTYPE_SHADOW);
    }
    addObjects(OBJECTTYPE_SHADOWVOLUME, 1);
}

namespace {
// The four float components a non-matrix variable occupies in one register.
void RegisterFloats(const Var& var, float* data)
{
    data[0] = data[1] = data[2] = data[3] = 0.0f;
    switch (var.getType()) {
    case VARTYPE_FLOAT: data[0] = data[1] = data[2] = data[3] = var.getFloat(); break;
    case VARTYPE_VECTOR2: var.getValues(data, 2); break;
    case VARTYPE_VECTOR3: var.getValues(data, 3); break;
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
    bool transposeMatrices;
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
    ShaderConstantDecl* decl = shader.findConstant(var.getName());
    if (!decl)
        return;
    if (decl->getType() != var.getType()) {
        if (side.mismatchIsFault) {
            V3D_ASSERT(false);
        }
        return;
    }
    const UINT r = UINT(decl->getRegister());
    float data[16];
    auto setFloats = [&](UINT count, const char* text) { enforce(side.setF(m_device, r, data, count), text, __LINE__); };
    switch (var.getType()) {
    case VARTYPE_BOOL: {
        const BOOL value = var.getBool() ? TRUE : FALSE;
        enforce(side.setB(m_device, r, &value, 1), side.boolText, __LINE__);
        break;
    }
    case VARTYPE_INT: {
        const int v = var.getInt();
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
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j)
                    data[4 * i + j] = elements[4 * j + i];
        } else {
            var.getMatrix(data);
        }
        setFloats(4, side.matrixText);
        break;
    default:
        V3D_THROW(GeneralException, "Unsupported variable type");
    }
}

void RendererD3D::setVertexShaderVariable(const Var& var)
{
    V3D_ENFORCE(m_currentPass != nullptr, "No render pass set");
    setShaderVariable(*m_currentPass->getVertexShader(), var, VertexSide);
}

void RendererD3D::setFragmentShaderVariable(const Var& var)
{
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
    const Matrix4 projView = m_projectionMatrix * m_viewMatrix;
    setVertexShaderConstant(SHADERCONST_PROJVIEWTRANSFORM, projView);
    setVertexShaderConstant(SHADERCONST_VIEWWORLDTRANSFORM, m_viewMatrix * m_worldMatrix);
    setVertexShaderConstant(SHADERCONST_TRANSFORM, projView * m_worldMatrix);
    setVertexShaderConstant(SHADERCONST_WORLDTRANSFORM, m_worldMatrix);
    setVertexShaderConstant(SHADERCONST_VIEWTRANSFORM, m_viewMatrix);
    // Object-space positions: the inverse of the world matrix, as the silhouettes use.
    const Matrix4 objectSpace = m_worldMatrix.inverted();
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
    setVertexShaderConstant(SHADERCONST_EXTRUSIONFACTOR, m_extrusionFactor);
}

void RendererD3D::setLightVariables(Light* light)
{
    setFragmentShaderConstant(SHADERCONST_LIGHTDIFFUSE, light->getDiffuseColor());
    setFragmentShaderConstant(SHADERCONST_LIGHTSPECULAR, light->getSpecularColor());
    setVertexShaderConstant(SHADERCONST_LIGHTPOSITION, light->getWorldTransform().getTranslation());
    if (PointLight* point = dynamic_cast<PointLight*>(light)) {
        setFragmentShaderConstant(SHADERCONST_LIGHTATTENUATION, point->getLinearAttenuation());
        setFragmentShaderConstant(SHADERCONST_LIGHTSQUAREDATTENUATION, point->getSquaredAttenuation());
    } else if (DirectionalLight* directional = dynamic_cast<DirectionalLight*>(light)) {
        setFragmentShaderConstant(SHADERCONST_LIGHTDIRECTION, directional->getDirection());
    }
}

void RendererD3D::setMaterialVariables(Material* material)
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
    setFragmentShaderConstant(SHADERCONST_KA, material->getAmbientColor());
    setFragmentShaderConstant(SHADERCONST_KD, material->getDiffuseColor());
    setFragmentShaderConstant(SHADERCONST_KS, material->getSpecularColor());
    setFragmentShaderConstant(SHADERCONST_SHININESS, material->getShininess());
    for (auto it = material->varsBegin(); it != material->varsEnd(); ++it) {
        setVertexShaderVariable(*it);
        setFragmentShaderVariable(*it);
    }
}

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
    setSamplerState(sampler, D3DSAMP_MAGFILTER, GetD3DTextureFilter(layer.getMagFilter()), false, "");
    setSamplerState(sampler, D3DSAMP_MINFILTER, GetD3DTextureFilter(layer.getMinFilter()), false, "");
    setSamplerState(sampler, D3DSAMP_MIPFILTER, GetD3DTextureFilter(layer.getMipFilter()), false, "");
    setSamplerState(sampler, D3DSAMP_ADDRESSU, GetD3DTextureAddress(layer.getAddressU()), true,
                    "Unable to set address u sampler state");
    setSamplerState(sampler, D3DSAMP_ADDRESSV, GetD3DTextureAddress(layer.getAddressV()), true,
                    "Unable to set address v sampler state");
    setSamplerState(sampler, D3DSAMP_ADDRESSW, GetD3DTextureAddress(layer.getAddressW()), true,
                    "Unable to set address w sampler state");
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

Ptr<FragmentShaderBase> RendererD3D::getFragmentShader() const
{
    V3D_ENFORCE(m_currentPass != nullptr, "No render pass set");
    return m_currentPass->getFragmentShader();
}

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
        V3D_ENFORCE(m_device->SetSamplerState(sampler, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP),
                    "Unable to set address u sampler state");
        V3D_ENFORCE(m_device->SetSamplerState(sampler, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP),
                    "Unable to set address v sampler state");
        V3D_ENFORCE(m_device->SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_POINT), "Unable to set mag filter");
        V3D_ENFORCE(m_device->SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_POINT), "Unable to set min filter");
        V3D_ENFORCE(m_device->SetSamplerState(sampler, D3DSAMP_MIPFILTER, D3DTEXF_POINT), "Unable to set mip filter");
    }
    if (ShaderConstantDecl* decl = shader->findConstant(SAMPLER_ATTENUATIONMAP)) {
        Ptr<Texture> map = GetTextureManager()->getAttenuationMap();
        Texture3DD3D* volume = dynamic_cast<Texture3DD3D*>(map.dumb());
        V3D_ENFORCE(volume != nullptr, "The attenuation map is no Direct3D volume texture");
        volume->upload();
        V3D_ENFORCE(m_device->SetTexture(DWORD(decl->getRegister()), volume->getInterface()),
                    "Unable to set attenuation map");
    }
}

}
