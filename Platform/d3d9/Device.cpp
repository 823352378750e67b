#include "Device.h"
#include "Direct3D9.h"
#include "FixedProgram.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void DeviceAddRef(Device& device)
{
    device.AddRef();
}

void DeviceRelease(Device& device)
{
    device.Release();
}

int VertexInputLocation(BYTE usage, BYTE usageIndex)
{
    switch (usage) {
    case D3DDECLUSAGE_POSITION: return usageIndex == 0 ? 0 : -1;
    // The second blend weight shares the specular colour's slot.
    case D3DDECLUSAGE_BLENDWEIGHT: return usageIndex == 0 ? 1 : usageIndex == 1 ? 5 : -1;
    case D3DDECLUSAGE_BLENDINDICES: return usageIndex == 0 ? 2 : -1;
    case D3DDECLUSAGE_NORMAL: return usageIndex == 0 ? 3 : -1;
    case D3DDECLUSAGE_COLOR: return usageIndex < 2 ? 4 + usageIndex : -1;
    case D3DDECLUSAGE_TANGENT: return usageIndex == 0 ? 6 : -1;
    case D3DDECLUSAGE_BINORMAL: return usageIndex == 0 ? 7 : -1;
    case D3DDECLUSAGE_TEXCOORD: return usageIndex < 8 ? 8 + usageIndex : -1;
    default: return -1;
    }
}

namespace {

// Direct3D's documented defaults.
void DefaultRenderStates(std::array<DWORD, D3DRS_COUNT_>& s)
{
    s.fill(0);
    s[D3DRS_ZENABLE] = D3DZB_TRUE;
    s[D3DRS_FILLMODE] = D3DFILL_SOLID;
    s[D3DRS_ZWRITEENABLE] = TRUE;
    s[D3DRS_ALPHATESTENABLE] = FALSE;
    s[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    s[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    s[D3DRS_CULLMODE] = D3DCULL_CCW;
    s[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    s[D3DRS_ALPHAREF] = 0;
    s[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    s[D3DRS_ALPHABLENDENABLE] = FALSE;
    s[D3DRS_STENCILENABLE] = FALSE;
    s[D3DRS_STENCILFAIL] = D3DSTENCILOP_KEEP;
    s[D3DRS_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    s[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    s[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    s[D3DRS_STENCILREF] = 0;
    s[D3DRS_STENCILMASK] = 0xFFFFFFFFu;
    s[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFFu;
    s[D3DRS_COLORWRITEENABLE] = 0xF;
    s[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    s[D3DRS_SCISSORTESTENABLE] = FALSE;
    s[D3DRS_TWOSIDEDSTENCILMODE] = FALSE;
    s[D3DRS_CCW_STENCILFAIL] = D3DSTENCILOP_KEEP;
    s[D3DRS_CCW_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    s[D3DRS_CCW_STENCILPASS] = D3DSTENCILOP_KEEP;
    s[D3DRS_CCW_STENCILFUNC] = D3DCMP_ALWAYS;
}

void DefaultSamplerStates(std::array<DWORD, D3DSAMP_COUNT_>& s)
{
    s.fill(0);
    s[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
    s[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
    s[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
    s[D3DSAMP_BORDERCOLOR] = 0;
    s[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
    s[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
    s[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
    s[D3DSAMP_MAXANISOTROPY] = 1;
}

GLenum GlCompare(DWORD f)
{
    switch (f) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}

GLenum GlStencilOp(DWORD op)
{
    switch (op) {
    case D3DSTENCILOP_ZERO: return GL_ZERO;
    case D3DSTENCILOP_REPLACE: return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT: return GL_INCR;
    case D3DSTENCILOP_DECRSAT: return GL_DECR;
    case D3DSTENCILOP_INVERT: return GL_INVERT;
    case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

GLenum GlBlend(DWORD b)
{
    switch (b) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    default: return GL_ONE;
    }
}

GLenum GlBlendOp(DWORD op)
{
    switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

GLint GlAddress(DWORD a)
{
    switch (a) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE: return GL_MIRROR_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
    }
}

GLint GlMinFilter(DWORD min, DWORD mip)
{
    const bool linear = min == D3DTEXF_LINEAR || min == D3DTEXF_ANISOTROPIC;
    switch (mip) {
    case D3DTEXF_POINT: return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    case D3DTEXF_LINEAR:
    case D3DTEXF_ANISOTROPIC: return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    default: return linear ? GL_LINEAR : GL_NEAREST;
    }
}

void ColorOf(D3DCOLOR color, float rgba[4])
{
    rgba[0] = float((color >> 16) & 0xFF) / 255.0f;
    rgba[1] = float((color >> 8) & 0xFF) / 255.0f;
    rgba[2] = float(color & 0xFF) / 255.0f;
    rgba[3] = float((color >> 24) & 0xFF) / 255.0f;
}

struct AttributeFormat {
    GLint size;
    GLenum type;
    GLboolean normalized;
};

bool FormatOf(BYTE type, AttributeFormat& f)
{
    switch (type) {
    case D3DDECLTYPE_FLOAT1: f = {1, GL_FLOAT, GL_FALSE}; return true;
    case D3DDECLTYPE_FLOAT2: f = {2, GL_FLOAT, GL_FALSE}; return true;
    case D3DDECLTYPE_FLOAT3: f = {3, GL_FLOAT, GL_FALSE}; return true;
    case D3DDECLTYPE_FLOAT4: f = {4, GL_FLOAT, GL_FALSE}; return true;
    case D3DDECLTYPE_D3DCOLOR: f = {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE}; return true;
    case D3DDECLTYPE_UBYTE4: f = {4, GL_UNSIGNED_BYTE, GL_FALSE}; return true;
    case D3DDECLTYPE_SHORT2: f = {2, GL_SHORT, GL_FALSE}; return true;
    case D3DDECLTYPE_SHORT4: f = {4, GL_SHORT, GL_FALSE}; return true;
    case D3DDECLTYPE_UBYTE4N: f = {4, GL_UNSIGNED_BYTE, GL_TRUE}; return true;
    case D3DDECLTYPE_SHORT2N: f = {2, GL_SHORT, GL_TRUE}; return true;
    case D3DDECLTYPE_SHORT4N: f = {4, GL_SHORT, GL_TRUE}; return true;
    case D3DDECLTYPE_USHORT2N: f = {2, GL_UNSIGNED_SHORT, GL_TRUE}; return true;
    case D3DDECLTYPE_USHORT4N: f = {4, GL_UNSIGNED_SHORT, GL_TRUE}; return true;
    case D3DDECLTYPE_FLOAT16_2: f = {2, GL_HALF_FLOAT, GL_FALSE}; return true;
    case D3DDECLTYPE_FLOAT16_4: f = {4, GL_HALF_FLOAT, GL_FALSE}; return true;
    default: return false;
    }
}

UINT FullChain(UINT width, UINT height, UINT depth)
{
    UINT levels = 1;
    for (UINT size = std::max({width, height, depth}); size > 1; size >>= 1)
        ++levels;
    return levels;
}

template <class T>
HRESULT Out(T** result, T* object)
{
    *result = object;
    return D3D_OK;
}

}

// Creation and lifetime.

HRESULT Device::Create(Direct3D9& d3d, HWND window, const D3DPRESENT_PARAMETERS& parameters,
                       IDirect3DDevice9** result)
{
    *result = nullptr;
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
    m_d3d.AddRef();
    DefaultRenderStates(m_renderStates);
    for (auto& sampler : m_samplerStates)
        DefaultSamplerStates(sampler);
    m_samplerDirty.fill(true);
}

bool Device::initialize(const D3DPRESENT_PARAMETERS& parameters)
{
    makeCurrent();
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    glFrontFace(GL_CW);
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &m_maxVertexAttributes);
    GLint subpixelBits = 4;
    glGetIntegerv(GL_SUBPIXEL_BITS, &subpixelBits);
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
    if ((width == 0 || height == 0) && m_window) {
        RECT client{};
        GetClientRect(m_window, &client);
        width = width ? width : UINT(client.right);
        height = height ? height : UINT(client.bottom);
    }
    D3DFORMAT format = parameters.BackBufferFormat == D3DFMT_UNKNOWN ? D3DFMT_X8R8G8B8 : parameters.BackBufferFormat;
    const GlFormat* colorFormat = FindGlFormat(format);
    if (width == 0 || height == 0 || !colorFormat || colorFormat->depth)
        return false;
    m_backBuffer = new Surface(*this, std::make_shared<GlImage>(GL_TEXTURE_2D, *colorFormat, width, height, 1, 1),
                               D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, true);
    m_backBuffer->makeDeviceOwned();
    glNamedFramebufferTexture(m_presentFramebuffer, GL_COLOR_ATTACHMENT0, m_backBuffer->image().name, 0);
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
        m_renderStates[D3DRS_ZENABLE] = D3DZB_FALSE;
    }
    setFullViewport(*m_backBuffer);
    m_scissor = RECT{0, 0, LONG(width), LONG(height)};
    m_shaders = CreateDeviceShaderSide(*this);
    return m_shaders != nullptr;
}

Device::~Device()
{
    makeCurrent();
    if (m_shaders)
        m_shaders->releaseAll();
    m_shaders.reset();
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
    m_context.reset();
    m_d3d.Release();
}

ULONG Device::AddRef()
{
    return ++m_refs;
}

ULONG Device::Release()
{
    if (m_refs == 0)
        return 0;
    const ULONG refs = --m_refs;
    if (refs == 0)
        delete this;
    return refs;
}

// Frame.

HRESULT Device::BeginScene()
{
    if (m_inScene)
        return D3DERR_INVALIDCALL;
    m_inScene = true;
    return D3D_OK;
}

HRESULT Device::EndScene()
{
    if (!m_inScene)
        return D3DERR_INVALIDCALL;
    m_inScene = false;
    return D3D_OK;
}

HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil)
{
    if ((count > 0 && !rects) || !(flags & (D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)))
        return D3DERR_INVALIDCALL;
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !m_depthStencil)
        return D3DERR_INVALIDCALL;
    makeCurrent();
    if (!applyFramebuffer())
        return D3DERR_INVALIDCALL;

    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
        float rgba[4];
        ColorOf(color, rgba);
        glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        glClearDepth(std::clamp(z, 0.0f, 1.0f));
        glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_STENCIL) {
        glClearStencil(GLint(stencil & 0xFF));
        glStencilMask(0xFF);
        mask |= GL_STENCIL_BUFFER_BIT;
    }

    // The cleared area is the viewport, cut by the scissor rectangle when that test is on
    // and by each given rectangle.
    LONG left = LONG(m_viewport.X), top = LONG(m_viewport.Y);
    LONG right = left + LONG(m_viewport.Width), bottom = top + LONG(m_viewport.Height);
    if (m_renderStates[D3DRS_SCISSORTESTENABLE]) {
        left = std::max(left, m_scissor.left);
        top = std::max(top, m_scissor.top);
        right = std::min(right, m_scissor.right);
        bottom = std::min(bottom, m_scissor.bottom);
    }
    glEnable(GL_SCISSOR_TEST);
    auto clearArea = [&](LONG l, LONG t, LONG r, LONG b) {
        l = std::max(l, left);
        t = std::max(t, top);
        r = std::min(r, right);
        b = std::min(b, bottom);
        if (r <= l || b <= t)
            return;
        glScissor(l, t, r - l, b - t);
        glClear(mask);
    };
    if (count == 0)
        clearArea(left, top, right, bottom);
    for (DWORD i = 0; i < count; ++i)
        clearArea(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
    return D3D_OK;
}

HRESULT Device::Present(const RECT*, const RECT*, HWND, const RGNDATA*)
{
    if (m_inScene)
        return D3DERR_INVALIDCALL;
    makeCurrent();
    int width = 0, height = 0;
    m_context->drawableSize(width, height);
    if (width > 0 && height > 0) {
        // The window's framebuffer has its origin at the bottom: flip while copying.
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        const GLint w = GLint(m_backBuffer->width()), h = GLint(m_backBuffer->height());
        glBlitNamedFramebuffer(m_presentFramebuffer, 0, 0, 0, w, h, 0, height, width, 0, GL_COLOR_BUFFER_BIT,
                               (w == width && h == height) ? GL_NEAREST : GL_LINEAR);
    }
    m_context->swap();
    return D3D_OK;
}

void Device::setFullViewport(const Surface& target)
{
    m_viewport = D3DVIEWPORT9{0, 0, target.width(), target.height(), 0.0f, 1.0f};
}

HRESULT Device::SetViewport(const D3DVIEWPORT9* viewport)
{
    if (!viewport || viewport->Width == 0 || viewport->Height == 0)
        return D3DERR_INVALIDCALL;
    m_viewport = *viewport;
    return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT9* viewport)
{
    if (!viewport)
        return D3DERR_INVALIDCALL;
    *viewport = m_viewport;
    return D3D_OK;
}

HRESULT Device::SetScissorRect(const RECT* rect)
{
    if (!rect || rect->right < rect->left || rect->bottom < rect->top)
        return D3DERR_INVALIDCALL;
    m_scissor = *rect;
    return D3D_OK;
}

void Device::halfPixelOffset(float& x, float& y) const
{
    x = 2.0f * m_centreShift / float(std::max<DWORD>(1, m_viewport.Width));
    y = -2.0f * m_centreShift / float(std::max<DWORD>(1, m_viewport.Height));
}

// Targets.

HRESULT Device::GetRenderTarget(DWORD index, IDirect3DSurface9** surface)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (index != 0)
        return D3DERR_NOTFOUND;
    m_renderTarget->AddRef();
    return Out<IDirect3DSurface9>(surface, m_renderTarget.get());
}

HRESULT Device::SetRenderTarget(DWORD index, IDirect3DSurface9* surface)
{
    if (index != 0)
        return D3DERR_INVALIDCALL;
    Surface* target = dynamic_cast<Surface*>(surface);
    if (!target || !(target->usage() & D3DUSAGE_RENDERTARGET) || target->isDepthStencil())
        return D3DERR_INVALIDCALL;
    m_renderTarget.reset(target);
    setFullViewport(*target);
    return D3D_OK;
}

HRESULT Device::GetDepthStencilSurface(IDirect3DSurface9** surface)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (!m_depthStencil)
        return D3DERR_NOTFOUND;
    m_depthStencil->AddRef();
    return Out<IDirect3DSurface9>(surface, m_depthStencil.get());
}

HRESULT Device::SetDepthStencilSurface(IDirect3DSurface9* surface)
{
    Surface* depth = dynamic_cast<Surface*>(surface);
    if (surface && (!depth || !depth->isDepthStencil()))
        return D3DERR_INVALIDCALL;
    m_depthStencil.reset(depth);
    return D3D_OK;
}

HRESULT Device::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                   DWORD, BOOL lockable, IDirect3DSurface9** surface, HANDLE*)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    const GlFormat* glFormat = FindGlFormat(format);
    if (!glFormat || glFormat->depth || width == 0 || height == 0 || multiSample != D3DMULTISAMPLE_NONE)
        return D3DERR_INVALIDCALL;
    makeCurrent();
    return Out<IDirect3DSurface9>(
        surface, new Surface(*this, std::make_shared<GlImage>(GL_TEXTURE_2D, *glFormat, width, height, 1, 1),
                             D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, lockable != FALSE));
}

HRESULT Device::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                          D3DMULTISAMPLE_TYPE multiSample, DWORD, BOOL, IDirect3DSurface9** surface,
                                          HANDLE*)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    const GlFormat* glFormat = FindGlFormat(format);
    if (!glFormat || !glFormat->depth || width == 0 || height == 0 || multiSample != D3DMULTISAMPLE_NONE)
        return D3DERR_INVALIDCALL;
    makeCurrent();
    return Out<IDirect3DSurface9>(
        surface, new Surface(*this, std::make_shared<GlImage>(GL_TEXTURE_2D, *glFormat, width, height, 1, 1),
                             D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, false));
}

// States.

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    if (!value || state >= D3DRS_COUNT_)
        return D3DERR_INVALIDCALL;
    *value = m_renderStates[state];
    return D3D_OK;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    if (state >= D3DRS_COUNT_)
        return D3DERR_INVALIDCALL;
    m_renderStates[state] = value;
    return D3D_OK;
}

HRESULT Device::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value)
{
    if (!value || sampler >= SAMPLERS || type >= D3DSAMP_COUNT_)
        return D3DERR_INVALIDCALL;
    *value = m_samplerStates[sampler][type];
    return D3D_OK;
}

HRESULT Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    if (sampler >= SAMPLERS || type >= D3DSAMP_COUNT_)
        return D3DERR_INVALIDCALL;
    if (m_samplerStates[sampler][type] != value) {
        m_samplerStates[sampler][type] = value;
        m_samplerDirty[sampler] = true;
    }
    return D3D_OK;
}

HRESULT Device::SetTexture(DWORD sampler, IDirect3DBaseTexture9* texture)
{
    if (sampler >= SAMPLERS)
        return D3DERR_INVALIDCALL;
    TextureBinding* binding = dynamic_cast<TextureBinding*>(texture);
    if (texture && !binding)
        return D3DERR_INVALIDCALL;
    m_textures[sampler].reset(binding);
    return D3D_OK;
}

// Geometry.

HRESULT Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD, D3DPOOL, IDirect3DVertexBuffer9** buffer,
                                   HANDLE*)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    if (length == 0)
        return D3DERR_INVALIDCALL;
    return Out<IDirect3DVertexBuffer9>(buffer, new VertexBuffer(*this, length, usage));
}

HRESULT Device::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL, IDirect3DIndexBuffer9** buffer,
                                  HANDLE*)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    if (length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    return Out<IDirect3DIndexBuffer9>(buffer, new IndexBuffer(*this, length, usage, format));
}

HRESULT Device::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** declaration)
{
    if (!declaration)
        return D3DERR_INVALIDCALL;
    *declaration = nullptr;
    if (!elements)
        return D3DERR_INVALIDCALL;
    std::vector<D3DVERTEXELEMENT9> list;
    for (const D3DVERTEXELEMENT9* e = elements; e->Stream != 0xFF; ++e) {
        AttributeFormat format;
        if (e->Stream >= STREAMS || !FormatOf(e->Type, format) || list.size() >= 64)
            return D3DERR_INVALIDCALL;
        list.push_back(*e);
    }
    return Out<IDirect3DVertexDeclaration9>(declaration, new VertexDeclaration(*this, std::move(list)));
}

HRESULT Device::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration)
{
    VertexDeclaration* d = static_cast<VertexDeclaration*>(declaration);
    m_declaration.reset(d);
    return D3D_OK;
}

HRESULT Device::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride)
{
    if (stream >= STREAMS)
        return D3DERR_INVALIDCALL;
    m_streams[stream].buffer.reset(static_cast<VertexBuffer*>(buffer));
    m_streams[stream].offset = offset;
    m_streams[stream].stride = stride;
    return D3D_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer9* buffer)
{
    m_indices.reset(static_cast<IndexBuffer*>(buffer));
    return D3D_OK;
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
{
    return draw(type, primitiveCount, false, 0, startVertex);
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT, UINT, UINT startIndex,
                                     UINT primitiveCount)
{
    if (!m_indices)
        return D3DERR_INVALIDCALL;
    return draw(type, primitiveCount, true, baseVertex, startIndex);
}

HRESULT Device::draw(D3DPRIMITIVETYPE type, UINT primitiveCount, bool indexed, INT baseVertex, UINT start)
{
    GLenum mode;
    uint64_t count;
    switch (type) {
    case D3DPT_POINTLIST: mode = GL_POINTS; count = primitiveCount; break;
    case D3DPT_LINELIST: mode = GL_LINES; count = uint64_t(primitiveCount) * 2; break;
    case D3DPT_LINESTRIP: mode = GL_LINE_STRIP; count = uint64_t(primitiveCount) + 1; break;
    case D3DPT_TRIANGLELIST: mode = GL_TRIANGLES; count = uint64_t(primitiveCount) * 3; break;
    case D3DPT_TRIANGLESTRIP: mode = GL_TRIANGLE_STRIP; count = uint64_t(primitiveCount) + 2; break;
    case D3DPT_TRIANGLEFAN: mode = GL_TRIANGLE_FAN; count = uint64_t(primitiveCount) + 2; break;
    default: return D3DERR_INVALIDCALL;
    }
    if (!m_declaration)
        return D3DERR_INVALIDCALL;
    if (primitiveCount == 0)
        return D3D_OK;
    if (indexed) {
        const uint64_t end = (uint64_t(start) + count) * m_indices->indexSize();
        if (end > m_indices->buffer().length())
            return D3DERR_INVALIDCALL;
    }
    makeCurrent();
    if (!applyFramebuffer() || !applyVertexInput())
        return D3DERR_INVALIDCALL;
    applyStates();
    applySamplers();
    if (!m_shaders->bindProgram())
        useFixedProgram();
    if (indexed) {
        const GLenum indexType = m_indices->indexSize() == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
        const uintptr_t offset = uintptr_t(start) * m_indices->indexSize();
        glDrawElementsBaseVertex(mode, GLsizei(count), indexType, reinterpret_cast<const void*>(offset), baseVertex);
    } else {
        glDrawArrays(mode, GLint(start), GLsizei(count));
    }
    return D3D_OK;
}

bool Device::applyFramebuffer()
{
    if (!m_renderTarget)
        return false;
    const Surface* color = m_renderTarget.get();
    const Surface* depth = m_depthStencil.get();
    // Attachments change only with the targets; a deleted image may leave a stale name.
    const Attachments wanted{color->image().name, color->level(), color->face(),
                             depth ? depth->image().name : 0u, GlImage::Deletions()};
    if (!(wanted == m_attached)) {
        auto attach = [this](GLenum attachment, const Surface* surface) {
            if (!surface)
                glNamedFramebufferTexture(m_framebuffer, attachment, 0, 0);
            else if (surface->image().target == GL_TEXTURE_CUBE_MAP)
                glNamedFramebufferTextureLayer(m_framebuffer, attachment, surface->image().name,
                                               GLint(surface->level()), GLint(surface->face()));
            else
                glNamedFramebufferTexture(m_framebuffer, attachment, surface->image().name, GLint(surface->level()));
        };
        attach(GL_COLOR_ATTACHMENT0, color);
        const bool hasStencil = depth && depth->image().format.transferFormat == GL_DEPTH_STENCIL;
        glNamedFramebufferTexture(m_framebuffer, GL_DEPTH_STENCIL_ATTACHMENT, 0, 0);
        attach(hasStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT, depth);
        m_complete = glCheckNamedFramebufferStatus(m_framebuffer, GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        m_attached = wanted;
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_framebuffer);
    return m_complete;
}

void Device::applyStates()
{
    const auto& s = m_renderStates;
    glViewport(GLint(m_viewport.X), GLint(m_viewport.Y), GLsizei(m_viewport.Width), GLsizei(m_viewport.Height));
    glDepthRangef(m_viewport.MinZ, m_viewport.MaxZ);

    switch (s[D3DRS_CULLMODE]) {
    case D3DCULL_CW: glEnable(GL_CULL_FACE); glCullFace(GL_FRONT); break;
    case D3DCULL_CCW: glEnable(GL_CULL_FACE); glCullFace(GL_BACK); break;
    default: glDisable(GL_CULL_FACE); break;
    }
    switch (s[D3DRS_FILLMODE]) {
    case D3DFILL_POINT: glPolygonMode(GL_FRONT_AND_BACK, GL_POINT); break;
    case D3DFILL_WIREFRAME: glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); break;
    default: glPolygonMode(GL_FRONT_AND_BACK, GL_FILL); break;
    }

    const bool depth = s[D3DRS_ZENABLE] != D3DZB_FALSE && m_depthStencil;
    if (depth)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glDepthFunc(GlCompare(s[D3DRS_ZFUNC]));
    glDepthMask(s[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);

    const DWORD mask = s[D3DRS_COLORWRITEENABLE];
    glColorMask((mask & D3DCOLORWRITEENABLE_RED) != 0, (mask & D3DCOLORWRITEENABLE_GREEN) != 0,
                (mask & D3DCOLORWRITEENABLE_BLUE) != 0, (mask & D3DCOLORWRITEENABLE_ALPHA) != 0);

    if (s[D3DRS_SCISSORTESTENABLE]) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(m_scissor.left, m_scissor.top, m_scissor.right - m_scissor.left, m_scissor.bottom - m_scissor.top);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }

    if (s[D3DRS_STENCILENABLE] && m_depthStencil) {
        glEnable(GL_STENCIL_TEST);
        const GLint ref = GLint(s[D3DRS_STENCILREF] & 0xFF);
        const GLuint readMask = s[D3DRS_STENCILMASK];
        // GL's front faces are the clockwise ones.
        const bool twoSided = s[D3DRS_TWOSIDEDSTENCILMODE] != FALSE;
        const GLenum cw = twoSided ? GL_FRONT : GL_FRONT_AND_BACK;
        glStencilFuncSeparate(cw, GlCompare(s[D3DRS_STENCILFUNC]), ref, readMask);
        glStencilOpSeparate(cw, GlStencilOp(s[D3DRS_STENCILFAIL]), GlStencilOp(s[D3DRS_STENCILZFAIL]),
                            GlStencilOp(s[D3DRS_STENCILPASS]));
        if (twoSided) {
            glStencilFuncSeparate(GL_BACK, GlCompare(s[D3DRS_CCW_STENCILFUNC]), ref, readMask);
            glStencilOpSeparate(GL_BACK, GlStencilOp(s[D3DRS_CCW_STENCILFAIL]), GlStencilOp(s[D3DRS_CCW_STENCILZFAIL]),
                                GlStencilOp(s[D3DRS_CCW_STENCILPASS]));
        }
        glStencilMask(s[D3DRS_STENCILWRITEMASK]);
    } else {
        glDisable(GL_STENCIL_TEST);
    }

    if (s[D3DRS_ALPHABLENDENABLE]) {
        glEnable(GL_BLEND);
        glBlendFunc(GlBlend(s[D3DRS_SRCBLEND]), GlBlend(s[D3DRS_DESTBLEND]));
        glBlendEquation(GlBlendOp(s[D3DRS_BLENDOP]));
    } else {
        glDisable(GL_BLEND);
    }
}

void Device::applySamplers()
{
    for (UINT i = 0; i < SAMPLERS; ++i) {
        const GLuint sampler = m_samplerObjects[i];
        if (m_samplerDirty[i]) {
            const auto& s = m_samplerStates[i];
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GlAddress(s[D3DSAMP_ADDRESSU]));
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GlAddress(s[D3DSAMP_ADDRESSV]));
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, GlAddress(s[D3DSAMP_ADDRESSW]));
            float border[4];
            ColorOf(s[D3DSAMP_BORDERCOLOR], border);
            glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
            const bool magLinear = s[D3DSAMP_MAGFILTER] == D3DTEXF_LINEAR || s[D3DSAMP_MAGFILTER] == D3DTEXF_ANISOTROPIC;
            glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
            glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER,
                                GlMinFilter(s[D3DSAMP_MINFILTER], s[D3DSAMP_MIPFILTER]));
            float bias;
            const DWORD biasBits = s[D3DSAMP_MIPMAPLODBIAS];
            std::memcpy(&bias, &biasBits, sizeof bias);
            glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, std::isfinite(bias) ? bias : 0.0f);
            glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, float(s[D3DSAMP_MAXMIPLEVEL]));
            m_samplerDirty[i] = false;
        }
        const GLuint texture = m_textures[i] ? m_textures[i]->glImage().name : 0;
        if (texture != m_boundTextures[i] || m_boundDeletions != GlImage::Deletions()) {
            glBindTextureUnit(i, texture);
            m_boundTextures[i] = texture;
        }
    }
    m_boundDeletions = GlImage::Deletions();
}

bool Device::applyVertexInput()
{
    glBindVertexArray(m_vertexArray);
    for (GLint location = 0; location < m_maxVertexAttributes; ++location) {
        glDisableVertexArrayAttrib(m_vertexArray, GLuint(location));
        // The fixed program's colour reads white when the declaration has none.
        if (location == VertexInputLocation(D3DDECLUSAGE_COLOR, 0))
            glVertexAttrib4f(GLuint(location), 1.0f, 1.0f, 1.0f, 1.0f);
        else
            glVertexAttrib4f(GLuint(location), 0.0f, 0.0f, 0.0f, 1.0f);
    }
    for (const D3DVERTEXELEMENT9& e : m_declaration->elements()) {
        const int location = VertexInputLocation(e.Usage, e.UsageIndex);
        const Stream& stream = m_streams[e.Stream];
        if (location < 0 || location >= m_maxVertexAttributes || !stream.buffer)
            continue;
        AttributeFormat format;
        FormatOf(e.Type, format);
        glVertexArrayVertexBuffer(m_vertexArray, e.Stream, stream.buffer->buffer().name(), GLintptr(stream.offset),
                                  GLsizei(stream.stride));
        glVertexArrayAttribFormat(m_vertexArray, GLuint(location), format.size, format.type, format.normalized,
                                  e.Offset);
        glVertexArrayAttribBinding(m_vertexArray, GLuint(location), e.Stream);
        glEnableVertexArrayAttrib(m_vertexArray, GLuint(location));
    }
    glVertexArrayElementBuffer(m_vertexArray, m_indices ? m_indices->buffer().name() : 0);
    return true;
}

void Device::useFixedProgram()
{
    glUseProgram(m_fixedProgram);
    float x, y;
    halfPixelOffset(x, y);
    glUniform2f(m_fixedOffsetLocation, x, y);
    const bool textured = m_textures[0] && m_textures[0]->glImage().target == GL_TEXTURE_2D;
    glUniform1i(m_fixedTextureLocation, textured ? 1 : 0);
    const DWORD alphaFunc = m_renderStates[D3DRS_ALPHATESTENABLE] ? m_renderStates[D3DRS_ALPHAFUNC] : DWORD(D3DCMP_ALWAYS);
    glUniform2f(m_fixedAlphaLocation, float(alphaFunc), float(m_renderStates[D3DRS_ALPHAREF] & 0xFF) / 255.0f);
}

// Shaders: the shader side's.

HRESULT Device::CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader)
{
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

// Textures.

HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DTexture9** texture, HANDLE*)
{
    if (!texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    const GlFormat* glFormat = FindGlFormat(format);
    if (!glFormat || width == 0 || height == 0)
        return D3DERR_INVALIDCALL;
    if (glFormat->depth != ((usage & D3DUSAGE_DEPTHSTENCIL) != 0))
        return D3DERR_INVALIDCALL;
    const UINT chain = FullChain(width, height, 1);
    if (levels == 0 || levels > chain)
        levels = chain;
    makeCurrent();
    auto image = std::make_shared<GlImage>(GL_TEXTURE_2D, *glFormat, width, height, 1, levels);
    return Out<IDirect3DTexture9>(texture, new Texture(*this, std::move(image), usage, pool));
}

HRESULT Device::CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DCubeTexture9** texture, HANDLE*)
{
    if (!texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    const GlFormat* glFormat = FindGlFormat(format);
    if (!glFormat || glFormat->depth || edge == 0)
        return D3DERR_INVALIDCALL;
    const UINT chain = FullChain(edge, edge, 1);
    if (levels == 0 || levels > chain)
        levels = chain;
    makeCurrent();
    auto image = std::make_shared<GlImage>(GL_TEXTURE_CUBE_MAP, *glFormat, edge, edge, 1, levels);
    return Out<IDirect3DCubeTexture9>(texture, new CubeTexture(*this, std::move(image), usage, pool));
}

HRESULT Device::CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage, D3DFORMAT format,
                                    D3DPOOL pool, IDirect3DVolumeTexture9** texture, HANDLE*)
{
    if (!texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    const GlFormat* glFormat = FindGlFormat(format);
    if (!glFormat || glFormat->depth || width == 0 || height == 0 || depth == 0 || (usage & D3DUSAGE_RENDERTARGET))
        return D3DERR_INVALIDCALL;
    const UINT chain = FullChain(width, height, depth);
    if (levels == 0 || levels > chain)
        levels = chain;
    makeCurrent();
    auto image = std::make_shared<GlImage>(GL_TEXTURE_3D, *glFormat, width, height, depth, levels);
    return Out<IDirect3DVolumeTexture9>(texture, new VolumeTexture(*this, std::move(image), usage, pool));
}
