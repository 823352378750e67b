// What the device creates: buffers, declarations, textures, surfaces and render targets.
#include "Device.h"
#include "GlTranslation.h"

#include <algorithm>

namespace {

// The levels asked for; none, or more than the full chain, gives the full chain.
UINT LevelCount(UINT levels, UINT width, UINT height, UINT depth)
{
    // Counts the mip chain by halving the largest of the three sizes until it reaches 1. For
    // example, 256 gives 256, 128, 64, 32, 16, 8, 4, 2, 1, so the chain is 9; 300 also gives 9,
    // because the shift rounds down (300, 150, 75, 37, 18, 9, 4, 2, 1).
    UINT chain = 1;
    for (UINT size = std::max({width, height, depth}); size > 1; size >>= 1)
        ++chain;
    // With a chain of 9, a request of 0 or 12 becomes 9, while a request of 3 stays 3.
    return levels == 0 || levels > chain ? chain : levels;
}

// Every creator below ends with this call, so a successful call always writes the new object. Each
// failure path before it has already set the out-pointer to null.
template <class T>
HRESULT Out(T** result, T* object)
{
    *result = object;
    return D3D_OK;
}

}

// The FVF, pool and share handle are ignored. The usage flags go to the buffer as given.
HRESULT Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD, D3DPOOL, IDirect3DVertexBuffer9** buffer,
                                   HANDLE*)
{
    // A null out-pointer is rejected before anything is written. After this check, every failure
    // leaves the caller's pointer null.
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    // A zero-length buffer is refused, and the out-pointer stays null.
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
    // Only 16- and 32-bit index formats are accepted, and the format is kept with the buffer.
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
    // The list ends at the first element whose Stream is 0xFF, and that closing element is not
    // copied. For example, two elements plus the end marker give a list of size 2.
    for (const D3DVERTEXELEMENT9* e = elements; e->Stream != 0xFF; ++e) {
        AttributeFormat format;
        // Each element must name a stream below STREAMS and a type that FormatOf can translate.
        // Once 64 elements have been accepted, a 65th makes the whole call fail.
        if (e->Stream >= STREAMS || !FormatOf(e->Type, format) || list.size() >= 64)
            return D3DERR_INVALIDCALL;
        list.push_back(*e);
    }
    return Out<IDirect3DVertexDeclaration9>(declaration, new VertexDeclaration(*this, std::move(list)));
}

// Textures.

HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DTexture9** texture, HANDLE*)
{
    if (!texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    // FindGlFormat returns null for a format with no GL translation, and that case is rejected
    // below.
    const GlFormat* glFormat = FindGlFormat(format);
    if (!glFormat || width == 0 || height == 0)
        return D3DERR_INVALIDCALL;
    // The depth flag of the format must match the DEPTHSTENCIL usage. A depth format without that
    // usage fails, and so does a colour format with it.
    if (glFormat->depth != ((usage & D3DUSAGE_DEPTHSTENCIL) != 0))
        return D3DERR_INVALIDCALL;
    // For a 512×256 texture with levels 0, the chain follows 512 down to 1, giving 10 levels.
    levels = LevelCount(levels, width, height, 1);
    // The device's context is made current before the image is built, so the image is created in
    // the device's context.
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
    // Cube textures accept colour formats only, and the single edge length serves as both width
    // and height.
    if (!glFormat || glFormat->depth || edge == 0)
        return D3DERR_INVALIDCALL;
    levels = LevelCount(levels, edge, edge, 1);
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
    // Volume textures refuse depth formats and render-target usage.
    if (!glFormat || glFormat->depth || width == 0 || height == 0 || depth == 0 || (usage & D3DUSAGE_RENDERTARGET))
        return D3DERR_INVALIDCALL;
    // Depth also counts toward the chain. For example, 16×16×64 follows 64 down to 1, giving 7
    // levels.
    levels = LevelCount(levels, width, height, depth);
    makeCurrent();
    auto image = std::make_shared<GlImage>(GL_TEXTURE_3D, *glFormat, width, height, depth, levels);
    return Out<IDirect3DVolumeTexture9>(texture, new VolumeTexture(*this, std::move(image), usage, pool));
}

// Targets.

HRESULT Device::GetRenderTarget(DWORD index, IDirect3DSurface9** surface)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // Only target 0 exists. Any other index reports NOTFOUND here, whereas SetRenderTarget answers
    // INVALIDCALL for the same index.
    if (index != 0)
        return D3DERR_NOTFOUND;
    // The extra reference belongs to the caller, who must release it.
    m_renderTarget->AddRef();
    return Out<IDirect3DSurface9>(surface, m_renderTarget.get());
}

HRESULT Device::SetRenderTarget(DWORD index, IDirect3DSurface9* surface)
{
    if (index != 0)
        return D3DERR_INVALIDCALL;
    // A null surface, or one not made by this device, fails the cast, so the render target cannot
    // be unset through this call.
    Surface* target = dynamic_cast<Surface*>(surface);
    // The surface must have been created with render-target usage and must not be a depth-stencil
    // surface.
    if (!target || !(target->usage() & D3DUSAGE_RENDERTARGET) || target->isDepthStencil())
        return D3DERR_INVALIDCALL;
    m_renderTarget.reset(target);
    // Setting a target also resets the viewport to cover the whole of it.
    setFullViewport(*target);
    return D3D_OK;
}

HRESULT Device::GetDepthStencilSurface(IDirect3DSurface9** surface)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // When no depth-stencil surface is bound, the method answers NOTFOUND and the out-pointer
    // stays null.
    if (!m_depthStencil)
        return D3DERR_NOTFOUND;
    m_depthStencil->AddRef();
    return Out<IDirect3DSurface9>(surface, m_depthStencil.get());
}

HRESULT Device::SetDepthStencilSurface(IDirect3DSurface9* surface)
{
    Surface* depth = dynamic_cast<Surface*>(surface);
    // Null is accepted and unbinds the depth-stencil surface. A non-null surface must be one of
    // this device's depth-stencil surfaces.
    if (surface && (!depth || !depth->isDepthStencil()))
        return D3DERR_INVALIDCALL;
    // For a null surface the cast gave null, so this reset unbinds.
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
    // Multisampling is refused, so only D3DMULTISAMPLE_NONE passes. Depth formats belong to
    // CreateDepthStencilSurface.
    if (!glFormat || glFormat->depth || width == 0 || height == 0 || multiSample != D3DMULTISAMPLE_NONE)
        return D3DERR_INVALIDCALL;
    makeCurrent();
    // The surface is a single-level 2D image in the default pool, and it records whether it may be
    // locked. The discard flag is ignored.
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
    // This is the mirror of CreateRenderTarget: the format must be a depth format.
    if (!glFormat || !glFormat->depth || width == 0 || height == 0 || multiSample != D3DMULTISAMPLE_NONE)
        return D3DERR_INVALIDCALL;
    makeCurrent();
    // The lockable and discard arguments are ignored, and a depth-stencil surface is always
    // created non-lockable.
    return Out<IDirect3DSurface9>(
        surface, new Surface(*this, std::make_shared<GlImage>(GL_TEXTURE_2D, *glFormat, width, height, 1, 1),
                             D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, false));
}
