/*
 * Drives the Direct3D device for the engine: the constructor creates the device on the engine's
 * IDirect3D9 and registers it for shader uploads. Per frame the methods fit together as
 * setRenderTarget, clear, beginScene, setCamera, renderScene, endScene and present. renderScene
 * draws an ambient pass, then for each visible light an optional shadow-volume stencil pass and a
 * lighting pass; m_passPhase tells applyMaterial which render pass the current phase needs.
 * setRenderPass binds a pass's shaders and render states, skipping device calls whose value is
 * unchanged. While a high-resolution shot is active, window drawing and viewports go to the shot
 * surfaces and present saves the shot.
 */
#include "V3D_RendererD3D.h"

#include "V3D_AdapterD3D.h"
#include "V3D_BufferManagerD3D.h"
#include "V3D_Camera.h"
#include "V3D_Config.h"
#include "V3D_DeviceD3D.h"
#include "V3D_DisplayMode.h"
#include "V3D_EngineD3D.h"
#include "V3D_ExceptionBase.h"
#include "V3D_FragmentShaderD3D.h"
#include "V3D_Light.h"
#include "V3D_Log.h"
#include "V3D_Material.h"
#include "V3D_Model.h"
#include "V3D_ReleaseCom.h"
#include "V3D_RenderPass.h"
#include "V3D_RenderPassManager.h"
#include "V3D_RenderTexture2D.h"
#include "V3D_RenderWindowBase.h"
#include "V3D_RenderWindowWin32.h"
#include "V3D_Scene.h"
#include "V3D_ShadowVolume.h"
#include "V3D_Surface.h"
#include "V3D_Texture2DD3D.h"
#include "V3D_TimerBase.h"
#include "V3D_VertexShaderD3D.h"
#include "V3D_Viewport.h"

#include <algorithm>
#include <cstring>

namespace Vantor3D {

// The engine must be an EngineD3D whose IDirect3D9 already exists; the static_cast is not checked
// at run time.
RendererD3D::RendererD3D(AdapterBase* adapter) : RendererD3D(adapter, static_cast<EngineD3D&>(GetEngine()).getD3D()) {}

// m_shotActive and the other fields are set before createDevice because it calls setViewport,
// which reads them. The scissor rectangle 0,0,1,1 is in fractions of the display mode, so it
// covers the whole screen.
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

// The shot surfaces, declaration and buffers go before the device they were made on. The global
// device is cleared only if it is still this one, so another renderer's registration survives.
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

// Builds the device from the configuration's display mode and the engine's render window, always
// on the default adapter with the hardware device and hardware vertex processing.
void RendererD3D::createDevice()
{
    LogChannelMessage(LOGCHANNEL_DX9, "Creating a Direct3D Device COM object");
    const Config& config = *GetConfig();
    const DisplayMode& mode = config.getDisplayMode();
    Ptr<RenderWindowBase> window = GetEngine().getRenderWindow();
    // A missing window, or one that is not a Win32 window, leaves the handle null.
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
    // Windowed, the back-buffer size stays 0, which Direct3D takes as the window's client size;
    // fullscreen uses the mode's size and the configured back-buffer count.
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
    // From here GetDeviceD3D returns this device, which FragmentShaderD3D::upload uses.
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

// Can run more than once: old buffers and the buffer manager go first. The frame clock restarts
// here, so the first present measures from initialize.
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
    // Shadow vertices are a single float4 position read from stream 1 at offset 0.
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
    // A render texture gets its Direct3D texture created on first use, and its top level becomes
    // target 0.
    if (RenderTexture2D* texture = dynamic_cast<RenderTexture2D*>(target)) {
        Texture2DD3D* textureD3D = dynamic_cast<Texture2DD3D*>(texture->getTexture().dumb());
        V3D_ENFORCE(textureD3D != nullptr, "Render texture without a Direct3D texture");
        if (!textureD3D->getInterface())
            textureD3D->create();
        IDirect3DSurface9* surface = nullptr;
        V3D_ENFORCE(textureD3D->getInterface()->GetSurfaceLevel(0, &surface), "Unable to get texture surface level");
        HRESULT result = m_device->SetRenderTarget(0, surface);
        // The device keeps its own reference to a set target, so this one is dropped before the
        // result is checked, on success and failure alike.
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
    // Any other target kind leaves the device's target as it was but still becomes the current
    // target. A null target clears m_renderTarget, after which clear throws.
    m_renderTarget = renderTarget;
    if (target) {
        // The target is updated with the timer's absolute time here, while present passes the
        // frame's elapsed time.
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
    // Pixel top and bottom may come in either order, so they are sorted before the size is taken.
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
    // Negative corners clamp to 0, and an inverted rectangle to a zero size.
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
    // Clear works within the device's current viewport, so the flags come from the target's active
    // viewport.
    DWORD flags = 0;
    if (viewport.getClearColorBuffer())
        flags |= D3DCLEAR_TARGET;
    if (viewport.getClearDepthBuffer())
        flags |= D3DCLEAR_ZBUFFER;
    if (viewport.getClearStencilBuffer())
        flags |= D3DCLEAR_STENCIL;
    const Color4 color = viewport.getClearColor();
    // Each channel is scaled to 0..255, truncated and packed as ARGB; red 1, green 0.5, blue 0,
    // alpha 1 gives 0xFFFF7F00.
    const D3DCOLOR packed = (DWORD(color.a() * 255.0f) << 24) | (DWORD(color.r() * 255.0f) << 16) |
                            (DWORD(color.g() * 255.0f) << 8) | DWORD(color.b() * 255.0f);
    V3D_ENFORCE(m_device->Clear(0, nullptr, flags, packed, viewport.getClearDepth(), viewport.getClearStencil()),
                "Unable to clear scene");
}

void RendererD3D::beginScene()
{
    // The pass and light are forgotten at each scene start, so nothing from the last frame counts
    // as current.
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
    // The target is updated with the time since the last present, or since initialize for the
    // first frame.
    const float now = GetTimer() ? GetTimer()->getTime() : 0.0f;
    if (!!m_renderTarget)
        m_renderTarget->update(now - m_lastFrameTime);
    m_lastFrameTime = now;
    // The frame is complete here, post-processing included.
    if (m_shotActive)
        saveShot();
    V3D_ENFORCE(m_device->Present(nullptr, nullptr, nullptr, nullptr), "Unable to present scene");
    // Object, polygon, vertex, line and point counts restart for the next frame; renderScene
    // relies on the light count starting at 0.
    resetObjectCounts();
    resetPolygonCounts();
    resetVertexCounts();
    resetLineCount();
    resetPointCount();
    // A shot requested during a frame begins only after that frame is presented, so it covers the
    // whole next frame.
    if (m_shotRequested && !m_shotActive)
        beginShot();
}

// Adding a light twice keeps one entry.
void RendererD3D::addLight(Light* light)
{
    if (std::find(m_lights.begin(), m_lights.end(), light) == m_lights.end())
        m_lights.push_back(light);
}

// Removes every copy of light; removing one that is absent does nothing.
void RendererD3D::removeLight(Light* light)
{
    m_lights.erase(std::remove(m_lights.begin(), m_lights.end(), light), m_lights.end());
}

void RendererD3D::setCamera(Camera* camera)
{
    // The matrices are copied now, so a camera moved later needs another setCamera; camera must
    // not be null.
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
                // The light count is 0 for the first light drawn since present reset the counts,
                // which uses the stencil as the frame's clear left it; with three visible lights,
                // the second and third each start from a cleared stencil.
                if (getObjectCount(OBJECTTYPE_LIGHT) != 0)
                    clearStencil();
                shadowPass(light);
            }
            lightingPass(light);
            addObjects(OBJECTTYPE_LIGHT, 1);
        }
    }
    // Resetting the phase makes later applyMaterial calls outside renderScene use the material's
    // own pass.
    m_passPhase = PHASE_NONE;
    m_currentScene = nullptr;
}

void RendererD3D::ambientPass()
{
    m_passPhase = PHASE_AMBIENT;
    applyMaterial(m_material.dumb());
    // Ambient colors of visible lights add up, then each channel clamps to 0..1; two lights with
    // red 0.6 and 0.7 give red 1.0.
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
    // The mask is set on the pass object the manager shares, so it stays on that pass after this
    // call.
    pass->setColorWriteMask(getShadowVolumeColorWrite() ? 0xFFFFFFFF : 0);
    setRenderPass(*pass);
    setExtrusionVariable();
    setLightVariables(light);
    // The light's volumes form a list through getNextInLight, each drawn with its caster's world
    // transform.
    for (ShadowVolume* volume = light->getShadowVolumes(); volume; volume = volume->getNextInLight()) {
        setWorldMatrix(volume->getCaster()->getWorldTransform());
        setTransformVariables();
        renderShadowVolume(volume);
    }
}

void RendererD3D::lightingPass(Light* light)
{
    m_passPhase = PHASE_LIGHTING;
    // applyMaterial runs here with PHASE_LIGHTING set, so it picks the point Phong or blend
    // lighting pass.
    applyMaterial(m_material.dumb());
    setLightVariables(light);
    m_currentScene->renderObjects();
}

void RendererD3D::clearStencil()
{
    // Only the stencil is cleared, to 0, within the current viewport.
    V3D_ENFORCE(m_device->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0), "Unable to clear stencil buffer");
}

void RendererD3D::setScissor(const Rect& rect)
{
    // For example, on an 800 by 600 mode a rectangle from 0.25 to 0.75 each way becomes pixels
    // 200,150 to 600,450; the display mode, not the render target, sets the scale.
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

namespace {

// The pass a material is drawn with; a name the manager does not hold fails naming both.
Ptr<RenderPass> MaterialPass(const Material& material, const std::string& passName)
{
    Ptr<RenderPass> pass = GetRenderPassManager()->getRenderPass(passName);
    if (!pass)
        V3D_THROW(NullPointerException, "The material '" + material.getName() + "' names the render pass '" + passName +
                                            "', which does not exist");
    return pass;
}

// missing gives the name of the shader the manager built the pass with and could not find.
template <typename Shader>
void RequireShader(const Ptr<Shader>& shader, const RenderPass& pass, const char* kind,
                   std::string (RenderPassManager::*missing)(const RenderPass&) const)
{
    // Without a pass manager, or when it reports no missing name, the message leaves the name out.
    if (shader)
        return;
    const RenderPassManager* passes = GetRenderPassManager();
    const std::string missingName = passes ? (passes->*missing)(pass) : std::string();
    const std::string named =
        missingName.empty() ? std::string() : ": it names '" + missingName + "', which the shader manager does not hold";
    V3D_THROW(NullPointerException, "The render pass '" + pass.getName() + "' has no " + kind + " shader" + named);
}

// Shaders of passes read from files compile on their first draw.
void UploadShader(ShaderBase& shader, const RenderPass& pass)
{
    try {
        shader.upload();
    } catch (ExceptionBase& e) {
        e.addContext(", for the render pass '" + pass.getName() + "'");
        // throw; rethrows the same object, so callers catch its original type with the added
        // context.
        throw;
    }
}

}

void RendererD3D::applyMaterial(Material* material)
{
    // A null material falls back to the renderer's own material.
    if (!material)
        material = m_material.dumb();
    V3D_ENFORCE(material != nullptr, "No material to apply");
    RenderPassManager* passes = GetRenderPassManager();
    const bool blend = material->getShaderName() == "Blend";
    Ptr<RenderPass> pass;
    // Materials whose shader is named Blend use the named blend passes, the others the manager's
    // ambient and point Phong passes. In the shadow phase the pass shadowPass set stays bound, and
    // only the material's layers and variables change.
    switch (m_passPhase) {
    case PHASE_AMBIENT:
        pass = blend ? MaterialPass(*material, "Blend_Ambient") : passes->getAmbientPass();
        break;
    case PHASE_LIGHTING:
        pass = blend ? MaterialPass(*material, "Blend_PointPhong") : passes->getPointPhongPass();
        break;
    case PHASE_SHADOW:
        break;
    case PHASE_NONE:
        // Outside renderScene the material's shader name is itself the pass name.
        pass = MaterialPass(*material, material->getShaderName());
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
    // Uses the material's own pass whatever the current phase.
    setRenderPass(*MaterialPass(*material, material->getShaderName()));
    drawSurface(surface);
}

void RendererD3D::setRenderPass(RenderPass& pass)
{
    Ptr<VertexShaderBase> vertexShader = pass.getVertexShader();
    Ptr<FragmentShaderBase> fragmentShader = pass.getFragmentShader();
    // Both shaders are checked before either is uploaded, so a pass missing one changes no device
    // state.
    RequireShader(vertexShader, pass, "vertex", &RenderPassManager::missingVertexShader);
    RequireShader(fragmentShader, pass, "fragment", &RenderPassManager::missingFragmentShader);
    UploadShader(*vertexShader, pass);
    VertexShaderD3D* vertexD3D = dynamic_cast<VertexShaderD3D*>(vertexShader.dumb());
    V3D_ENFORCE(vertexD3D != nullptr, "Render pass without a Direct3D vertex shader");
    IDirect3DVertexShader9* currentVertex = nullptr;
    // GetVertexShader adds a reference, which is dropped at once; the pointer is still compared,
    // so the shader is set only when it differs.
    V3D_ENFORCE(m_device->GetVertexShader(&currentVertex), "Unable to get vertex shader");
    if (currentVertex)
        currentVertex->Release();
    if (currentVertex != vertexD3D->getInterface())
        V3D_ENFORCE(m_device->SetVertexShader(vertexD3D->getInterface()), "Unable to set vertex shader");

    UploadShader(*fragmentShader, pass);
    FragmentShaderD3D* fragmentD3D = dynamic_cast<FragmentShaderD3D*>(fragmentShader.dumb());
    V3D_ENFORCE(fragmentD3D != nullptr, "Render pass without a Direct3D fragment shader");
    IDirect3DPixelShader9* currentPixel = nullptr;
    V3D_ENFORCE(m_device->GetPixelShader(&currentPixel), "Unable to get pixel shader");
    if (currentPixel)
        currentPixel->Release();
    if (currentPixel != fragmentD3D->getInterface())
        V3D_ENFORCE(m_device->SetPixelShader(fragmentD3D->getInterface()), "Unable to set pixel shader");

    // m_currentPass is set before the render states, which are all taken from the pass each time
    // but reach the device only when they change.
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
    // The CCW states apply to counter-clockwise triangles when two-sided stencil is on.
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
    // The device's value is read first so an unchanged state costs no set call; if the read fails,
    // current stays 0.
    m_device->GetRenderState(state, &current);
    if (current != value)
        V3D_ENFORCE(m_device->SetRenderState(state, value), "Unable to set render state");
}

}
