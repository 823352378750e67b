/*
 * Implements IDirect3DDevice9 on a GL context. Create makes a window or offscreen context, and
 * initialize sets GL to Direct3D's conventions and builds the back buffer, an optional
 * depth-stencil surface, the framebuffers, the samplers and the fixed program. Shader calls are
 * forwarded to the shader side. Free functions expose the savings, work timing and buffer count
 * through dynamic_cast and fail for a device of another kind. The destructor lets go of every
 * bound resource before deleting the GL objects, and deletes the context last.
 */
#include "Device.h"
#include "Direct3D9.h"
#include "DeviceStates.h"
#include "FixedProgram.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

void DeviceAddRef(Device& device)
{
    device.AddRef();
}

void DeviceRelease(Device& device)
{
    device.Release();
}

namespace {

DWORD SavingsFromEnvironment()
{
    const char* value = std::getenv("V3D_D3D9_SAVINGS");
    if (!value || !*value)
        return D3D9_SAVINGS_ALL;
    // When the variable is unset or empty, all savings apply; bits outside D3D9_SAVINGS_ALL are
    // dropped, and text that is not a number gives 0.
    return DWORD(std::strtoul(value, nullptr, 10)) & D3D9_SAVINGS_ALL;
}

GLint ColourBits(GLuint texture, GLenum channel)
{
    GLint bits = 0;
    glGetTextureLevelParameteriv(texture, 0, channel, &bits);
    return bits;
}

GLint WindowColourBits(GLenum channel)
{
    GLint bits = 0;
    glGetNamedFramebufferAttachmentParameteriv(0, GL_BACK_LEFT, channel, &bits);
    return bits;
}

// Drawing in the window gives the back buffer's values only where it stores the same channels.
bool WindowStoresLike(GLuint texture)
{
    GLint samples = 0, type = 0;
    glGetNamedFramebufferParameteriv(0, GL_SAMPLES, &samples);
    glGetNamedFramebufferAttachmentParameteriv(0, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_COMPONENT_TYPE, &type);
    return samples == 0 && type == GL_UNSIGNED_NORMALIZED &&
           WindowColourBits(GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE) == ColourBits(texture, GL_TEXTURE_RED_SIZE) &&
           WindowColourBits(GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE) == ColourBits(texture, GL_TEXTURE_GREEN_SIZE) &&
           WindowColourBits(GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE) == ColourBits(texture, GL_TEXTURE_BLUE_SIZE) &&
           WindowColourBits(GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE) == ColourBits(texture, GL_TEXTURE_ALPHA_SIZE);
}

}

HRESULT SetDeviceSavings(IDirect3DDevice9* device, DWORD savings)
{
    Device* ours = dynamic_cast<Device*>(device);
    // Unlike the environment value, which is masked, an unknown bit here is refused.
    if (!ours || (savings & ~DWORD(D3D9_SAVINGS_ALL)))
        return D3DERR_INVALIDCALL;
    ours->setSavings(savings);
    return D3D_OK;
}

DWORD GetDeviceSavings(IDirect3DDevice9* device)
{
    Device* ours = dynamic_cast<Device*>(device);
    return ours ? ours->savings() : 0;
}

HRESULT SetDeviceWorkTiming(IDirect3DDevice9* device, BOOL on)
{
    Device* ours = dynamic_cast<Device*>(device);
    if (!ours)
        return D3DERR_INVALIDCALL;
    ours->workTimes().setOn(on != FALSE);
    return D3D_OK;
}

HRESULT GetDeviceWorkTimes(IDirect3DDevice9* device, D3D9_WORK_TIMES* times)
{
    Device* ours = dynamic_cast<Device*>(device);
    if (!ours || !times)
        return D3DERR_INVALIDCALL;
    *times = ours->workTimes().times();
    return D3D_OK;
}

UINT GetDeviceBufferCount(IDirect3DDevice9* device)
{
    Device* ours = dynamic_cast<Device*>(device);
    return ours ? ours->liveBuffers() : 0;
}

// Creation and lifetime.

HRESULT Device::Create(Direct3D9& d3d, HWND window, const D3DPRESENT_PARAMETERS& parameters,
                       IDirect3DDevice9** result)
{
    *result = nullptr;
    // A null window gives an offscreen context.
    std::unique_ptr<GlContext> context = window ? GlContext::CreateForWindow(window) : GlContext::CreateOffscreen();
    if (!context)
        return D3DERR_NOTAVAILABLE;
    Device* device = new Device(d3d, std::move(context), window);
    if (!device->initialize(parameters)) {
        device->Release();
        return D3DERR_INVALIDCALL;
    }
    *result = device;
    return D3D_OK;
}

Device::Device(Direct3D9& d3d, std::unique_ptr<GlContext> context, HWND window)
    : m_d3d(d3d), m_context(std::move(context)), m_window(window)
{
    // Holds a reference on Direct3D9, which the destructor releases.
    m_d3d.AddRef();
    DefaultRenderStates(m_renderStates);
    for (auto& sampler : m_samplerStates)
        DefaultSamplerStates(sampler);
    // Every sampler starts dirty, so its states reach the GL sampler objects before they are used.
    m_samplerDirty.fill(true);
    m_savings = SavingsFromEnvironment();
}

bool Device::initialize(const D3DPRESENT_PARAMETERS& parameters)
{
    makeCurrent();
    // An upper-left origin and a 0 to 1 depth range match Direct3D.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    // An alignment of 1 lets pixel rows pass tightly packed.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    glFrontFace(GL_CW);
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &m_maxVertexAttributes);
    GLint subpixelBits = 4;
    glGetIntegerv(GL_SUBPIXEL_BITS, &subpixelBits);
    // The shift is half a pixel less one subpixel step; with 4 subpixel bits it is 0.5 - 1/16 =
    // 0.4375, and the clamp keeps the bit count between 2 and 12.
    m_centreShift = 0.5f - std::ldexp(1.0f, -std::clamp(subpixelBits, 2, 12));
    glCreateFramebuffers(1, &m_framebuffer);
    glCreateFramebuffers(1, &m_presentFramebuffer);
    glCreateVertexArrays(1, &m_vertexArray);
    glCreateSamplers(GLsizei(SAMPLERS), m_samplerObjects.data());
    for (UINT i = 0; i < SAMPLERS; ++i)
        glBindSampler(i, m_samplerObjects[i]);
    m_fixedProgram = CreateFixedProgram();
    if (!m_fixedProgram)
        return false;
    m_fixedOffsetLocation = glGetUniformLocation(m_fixedProgram, "pixelOffset");
    m_fixedTextureLocation = glGetUniformLocation(m_fixedProgram, "textured");
    m_fixedAlphaLocation = glGetUniformLocation(m_fixedProgram, "alphaTest");

    UINT width = parameters.BackBufferWidth;
    UINT height = parameters.BackBufferHeight;
    // A width or height given as 0 is taken from the window's client area.
    if ((width == 0 || height == 0) && m_window) {
        RECT client{};
        GetClientRect(m_window, &client);
        width = width ? width : UINT(client.right);
        height = height ? height : UINT(client.bottom);
    }
    // An unknown format falls back to D3DFMT_X8R8G8B8.
    D3DFORMAT format = parameters.BackBufferFormat == D3DFMT_UNKNOWN ? D3DFMT_X8R8G8B8 : parameters.BackBufferFormat;
    const GlFormat* colorFormat = FindGlFormat(format);
    // Initialization fails if the size is still 0, the format is not known, or the colour format
    // is a depth format.
    if (width == 0 || height == 0 || !colorFormat || colorFormat->depth)
        return false;
    m_backBuffer = new Surface(*this, std::make_shared<GlImage>(GL_TEXTURE_2D, *colorFormat, width, height, 1, 1),
                               D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, true);
    m_backBuffer->makeDeviceOwned();
    // The present framebuffer reads from the back buffer's texture.
    glNamedFramebufferTexture(m_presentFramebuffer, GL_COLOR_ATTACHMENT0, m_backBuffer->image().name, 0);
    // With a copying swap the back buffer must outlive Present, which a window's need not.
    m_windowLikeBackBuffer =
        m_window && parameters.SwapEffect != D3DSWAPEFFECT_COPY && WindowStoresLike(m_backBuffer->image().name);
    // Drawing starts in the back buffer.
    m_renderTarget.reset(m_backBuffer);
    if (parameters.EnableAutoDepthStencil) {
        const GlFormat* depthFormat = FindGlFormat(parameters.AutoDepthStencilFormat);
        if (!depthFormat || !depthFormat->depth)
            return false;
        m_autoDepthStencil = new Surface(
            *this, std::make_shared<GlImage>(GL_TEXTURE_2D, *depthFormat, width, height, 1, 1),
            D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, false);
        m_autoDepthStencil->makeDeviceOwned();
        m_depthStencil.reset(m_autoDepthStencil);
    } else {
        // Without an automatic depth buffer, depth testing starts off.
        m_renderStates[D3DRS_ZENABLE] = D3DZB_FALSE;
    }
    setFullViewport(*m_backBuffer);
    m_scissor = RECT{0, 0, LONG(width), LONG(height)};
    m_shaders = CreateDeviceShaderSide(*this);
    // Initialization fails without a shader side.
    return m_shaders != nullptr;
}

Device::~Device()
{
    makeCurrent();
    // The shader side lets go of its objects first, while the context is current.
    if (m_shaders)
        m_shaders->releaseAll();
    m_shaders.reset();
    // Bound textures, streams, indices and surfaces are released before the GL objects that they
    // may use are deleted.
    for (auto& texture : m_textures)
        texture.reset(nullptr);
    for (auto& stream : m_streams)
        stream.buffer.reset(nullptr);
    m_indices.reset(nullptr);
    m_declaration.reset(nullptr);
    m_renderTarget.reset(nullptr);
    m_depthStencil.reset(nullptr);
    if (m_backBuffer)
        m_backBuffer->unbind();
    if (m_autoDepthStencil)
        m_autoDepthStencil->unbind();
    glDeleteSamplers(GLsizei(SAMPLERS), m_samplerObjects.data());
    glDeleteProgram(m_fixedProgram);
    glDeleteVertexArrays(1, &m_vertexArray);
    glDeleteFramebuffers(1, &m_framebuffer);
    glDeleteFramebuffers(1, &m_presentFramebuffer);
    // The context goes last, after every GL deletion.
    m_context.reset();
    m_d3d.Release();
}

void Device::beforeLock(const Surface& surface)
{
    // Only a lock of the back buffer needs work here: it goes through moveBackBufferOutOfWindow
    // with the context current.
    if (&surface == m_backBuffer) {
        makeCurrent();
        moveBackBufferOutOfWindow();
    }
}

ULONG Device::AddRef()
{
    return ++m_refs;
}

ULONG Device::Release()
{
    // Releasing at zero returns 0 instead of wrapping the count.
    if (m_refs == 0)
        return 0;
    const ULONG refs = --m_refs;
    if (refs == 0)
        delete this;
    return refs;
}

// Shaders: the shader side's.

HRESULT Device::CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader)
{
    // Creation makes the context current, while the Get and Set calls only forward.
    makeCurrent();
    return m_shaders->CreateVertexShader(function, shader);
}

HRESULT Device::CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader)
{
    makeCurrent();
    return m_shaders->CreatePixelShader(function, shader);
}

HRESULT Device::GetVertexShader(IDirect3DVertexShader9** shader)
{
    return m_shaders->GetVertexShader(shader);
}

HRESULT Device::SetVertexShader(IDirect3DVertexShader9* shader)
{
    return m_shaders->SetVertexShader(shader);
}

HRESULT Device::GetPixelShader(IDirect3DPixelShader9** shader)
{
    return m_shaders->GetPixelShader(shader);
}

HRESULT Device::SetPixelShader(IDirect3DPixelShader9* shader)
{
    return m_shaders->SetPixelShader(shader);
}

HRESULT Device::SetVertexShaderConstantB(UINT start, const BOOL* data, UINT count)
{
    return m_shaders->SetVertexShaderConstantB(start, data, count);
}

HRESULT Device::SetVertexShaderConstantI(UINT start, const int* data, UINT count)
{
    return m_shaders->SetVertexShaderConstantI(start, data, count);
}

HRESULT Device::SetVertexShaderConstantF(UINT start, const float* data, UINT count)
{
    return m_shaders->SetVertexShaderConstantF(start, data, count);
}

HRESULT Device::SetPixelShaderConstantB(UINT start, const BOOL* data, UINT count)
{
    return m_shaders->SetPixelShaderConstantB(start, data, count);
}

HRESULT Device::SetPixelShaderConstantI(UINT start, const int* data, UINT count)
{
    return m_shaders->SetPixelShaderConstantI(start, data, count);
}

HRESULT Device::SetPixelShaderConstantF(UINT start, const float* data, UINT count)
{
    return m_shaders->SetPixelShaderConstantF(start, data, count);
}
