/*
 * Implements Direct3D surfaces and 2D, cube and volume textures on top of GL textures whose
 * storage is allocated once, with a fixed size. Each object shares one GlImage. A texture makes
 * one Surface per level, or six times that for a cube, stored face by face, and those surfaces
 * pass their reference counts and binding on to the texture that holds them. Locking copies a
 * rectangle or box of one level into a tightly packed CPU buffer in RegionLock. The copy is read
 * from GL unless the lock discards, and unlocking writes it back unless the lock was read-only,
 * then frees the buffer. Locks, unlocks and the Surface, Texture and CubeTexture destructors make
 * the device's context current before they touch GL.
 */
#include "Device.h"

#include <algorithm>

// Images.

GlImage::GlImage(GLenum target_, const GlFormat& format_, UINT width_, UINT height_, UINT depth_, UINT levels_)
    : target(target_), format(format_), width(width_), height(height_), depth(depth_), levels(levels_)
{
    // Creates the GL name and allocates every level at once with fixed storage: 3D storage only
    // for GL_TEXTURE_3D, and 2D storage otherwise, which for a cube map covers all six faces.
    glCreateTextures(target, 1, &name);
    if (target == GL_TEXTURE_3D)
        glTextureStorage3D(name, GLsizei(levels), format.internalFormat, GLsizei(width), GLsizei(height),
                           GLsizei(depth));
    else
        glTextureStorage2D(name, GLsizei(levels), format.internalFormat, GLsizei(width), GLsizei(height));
    // Depth formats get no swizzle and no max level. For colour formats the swizzle comes from the
    // format, and the max level is levels - 1, so a 1-level image samples only level 0 and
    // sampling stays within the allocated levels.
    if (!format.depth) {
        glTextureParameteriv(name, GL_TEXTURE_SWIZZLE_RGBA, format.swizzle);
        glTextureParameteri(name, GL_TEXTURE_MAX_LEVEL, GLint(levels) - 1);
    }
}

namespace {
// Shared by every GlImage, raised once in each destructor and never reset.
uint64_t g_imageDeletions = 0;
}

GlImage::~GlImage()
{
    glDeleteTextures(1, &name);
    ++g_imageDeletions;
}

uint64_t GlImage::Deletions()
{
    return g_imageDeletions;
}

// Each level halves the size, rounding down, with a floor of 1: a width of 100 gives 50 at level
// 1, 12 at level 3, and 1 from level 7 on, where 100 >> 7 is 0.
UINT GlImage::levelWidth(UINT level) const
{
    return std::max(1u, width >> level);
}

UINT GlImage::levelHeight(UINT level) const
{
    return std::max(1u, height >> level);
}

UINT GlImage::levelDepth(UINT level) const
{
    // Only a 3D image has a depth that shrinks; 2D and cube images report depth 1 at every level,
    // whatever depth they were built with.
    return target == GL_TEXTURE_3D ? std::max(1u, depth >> level) : 1u;
}

// Fills the CPU copy of one region and records its place so unlock can write it back there. A
// second lock before unlock, or any lock on a depth format, fails with D3DERR_INVALIDCALL and
// leaves the earlier lock untouched.
HRESULT RegionLock::lock(GlImage& image, UINT level, UINT layer, UINT x, UINT y, UINT z, UINT width, UINT height,
                         UINT depth, DWORD flags)
{
    if (m_locked || image.format.depth)
        return D3DERR_INVALIDCALL;
    m_level = level;
    m_x = x;
    m_y = y;
    // GL's texture calls address a cube map's faces as layers along z, so for cube images the face
    // index takes the place of z.
    m_z = image.target == GL_TEXTURE_CUBE_MAP ? layer : z;
    m_width = width;
    m_height = height;
    m_depth = depth;
    m_flags = flags;
    m_bytesPerPixel = image.format.bytesPerPixel;
    // The buffer is tightly packed and zero-filled: a 64 x 32 x 1 region of a 4-byte format takes
    // 8192 bytes, made of 32 rows of 256 bytes each, one after another.
    const size_t pixels = size_t(width) * height * depth;
    m_data.assign(pixels * m_bytesPerPixel, 0);
    // A discarding lock skips the read, so the caller sees zeroes rather than the texture's
    // contents. Otherwise the region is read back, with the buffer size given to GL as its limit,
    // and then passed through SetOpaqueAlpha with the Direct3D format.
    if (!(flags & D3DLOCK_DISCARD)) {
        glGetTextureSubImage(image.name, GLint(level), GLint(m_x), GLint(m_y), GLint(m_z), GLsizei(width),
                             GLsizei(height), GLsizei(depth), image.format.transferFormat,
                             image.format.transferType, GLsizei(m_data.size()), m_data.data());
        SetOpaqueAlpha(image.format.format, m_data.data(), pixels);
    }
    m_locked = true;
    return D3D_OK;
}

HRESULT RegionLock::unlock(GlImage& image)
{
    if (!m_locked)
        return D3DERR_INVALIDCALL;
    // The lock ends even when the write below is skipped, so after a read-only lock the next lock
    // is allowed.
    m_locked = false;
    if (!(m_flags & D3DLOCK_READONLY)) {
        // Only plain 2D images use the 2D upload; cube faces and volume slices go through the 3D
        // call, with m_z as their layer or first slice.
        if (image.target == GL_TEXTURE_2D)
            glTextureSubImage2D(image.name, GLint(m_level), GLint(m_x), GLint(m_y), GLsizei(m_width),
                                GLsizei(m_height), image.format.transferFormat, image.format.transferType,
                                m_data.data());
        else
            glTextureSubImage3D(image.name, GLint(m_level), GLint(m_x), GLint(m_y), GLint(m_z), GLsizei(m_width),
                                GLsizei(m_height), GLsizei(m_depth), image.format.transferFormat,
                                image.format.transferType, m_data.data());
    }
    // The buffer is freed, not just emptied, so an unlocked region holds no memory, and any
    // pointer handed out by data() is no longer valid.
    m_data.clear();
    m_data.shrink_to_fit();
    return D3D_OK;
}

namespace {

// Turns an optional RECT into x, y, width and height within a level, with right and bottom
// exclusive; a null rect means the whole level. On a 32 x 16 level, {8, 4, 24, 12} gives x 8, y 4,
// w 16, h 8, while a right of 33 fails.
bool RegionOf(const RECT* rect, UINT width, UINT height, UINT& x, UINT& y, UINT& w, UINT& h)
{
    if (!rect) {
        x = y = 0;
        w = width;
        h = height;
        return true;
    }
    // The sign checks come first, so by the time of the casts right and bottom are known to be
    // positive and the size comparisons are exact.
    if (rect->left < 0 || rect->top < 0 || rect->right <= rect->left || rect->bottom <= rect->top ||
        UINT(rect->right) > width || UINT(rect->bottom) > height)
        return false;
    x = UINT(rect->left);
    y = UINT(rect->top);
    w = UINT(rect->right - rect->left);
    h = UINT(rect->bottom - rect->top);
    return true;
}

// The lock path shared by surfaces. It checks the output pointer and the rectangle against the
// level's size before any GL work, then locks a single-slice region (z 0, depth 1) with face as
// the layer. It reports the packed row pitch and the buffer.
HRESULT LockSurfaceRegion(Device& device, RegionLock& lock, GlImage& image, UINT level, UINT face,
                          D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    if (!locked)
        return D3DERR_INVALIDCALL;
    UINT x, y, w, h;
    if (!RegionOf(rect, image.levelWidth(level), image.levelHeight(level), x, y, w, h))
        return D3DERR_INVALIDCALL;
    // The context must be current before lock, because lock may read the texture.
    device.makeCurrent();
    const HRESULT hr = lock.lock(image, level, face, x, y, 0, w, h, 1, flags);
    if (FAILED(hr))
        return hr;
    locked->Pitch = lock.rowPitch();
    locked->pBits = lock.data();
    return D3D_OK;
}

// Fills a surface description for one level. The pointer is not checked here, so callers test for
// null first. Multisampling is always reported as none.
void FillDesc(D3DSURFACE_DESC* desc, const GlImage& image, UINT level, D3DRESOURCETYPE type, DWORD usage,
              D3DPOOL pool)
{
    desc->Format = image.format.format;
    desc->Type = type;
    desc->Usage = usage;
    desc->Pool = pool;
    desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    desc->MultiSampleQuality = 0;
    desc->Width = image.levelWidth(level);
    desc->Height = image.levelHeight(level);
}

}

// Surfaces.

Surface::Surface(Device& device, std::shared_ptr<GlImage> image, DWORD usage, D3DPOOL pool, bool lockable)
    : DeviceChild(device), m_image(std::move(image)), m_usage(usage), m_pool(pool), m_lockable(lockable)
{
}

// Builds one level surface of a texture. It is always lockable and keeps plain pointers to its
// container for counting and binding, taking no reference on it.
Surface::Surface(Device& device, IUnknown& container, Bindable& containerBinding, std::shared_ptr<GlImage> image,
                 UINT level, UINT face, DWORD usage, D3DPOOL pool)
    : DeviceChild(device), m_container(&container), m_containerBinding(&containerBinding), m_image(std::move(image)),
      m_level(level), m_face(face), m_usage(usage), m_pool(pool), m_lockable(true)
{
    // The container's references stand for the surface's.
    makeDeviceOwned();
}

Surface::~Surface()
{
    // The context is made current first, because dropping the last owner of the image runs
    // glDeleteTextures.
    device().makeCurrent();
    m_image.reset();
}

ULONG Surface::AddRef()
{
    // A level surface has no count of its own: AddRef and Release go to the texture, so the
    // surface lives as long as the texture, and the count returned is the texture's.
    return m_container ? m_container->AddRef() : DeviceChild::AddRef();
}

ULONG Surface::Release()
{
    return m_container ? m_container->Release() : DeviceChild::Release();
}

void Surface::bind()
{
    // A level surface binds and unbinds through its texture's TextureBinding rather than as a
    // device child of its own.
    if (m_containerBinding)
        m_containerBinding->bind();
    else
        DeviceChild::bind();
}

void Surface::unbind()
{
    if (m_containerBinding)
        m_containerBinding->unbind();
    else
        DeviceChild::unbind();
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    FillDesc(desc, *m_image, m_level, D3DRTYPE_SURFACE, m_usage, m_pool);
    return D3D_OK;
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    // A surface built as not lockable refuses every lock. beforeLock is told about this surface
    // before the region is checked or read.
    if (!m_lockable)
        return D3DERR_INVALIDCALL;
    device().beforeLock(*this);
    return LockSurfaceRegion(device(), m_lock, *m_image, m_level, m_face, locked, rect, flags);
}

HRESULT Surface::UnlockRect()
{
    // Unlocking without a lock reaches RegionLock::unlock, which returns D3DERR_INVALIDCALL.
    device().makeCurrent();
    return m_lock.unlock(*m_image);
}

// Textures.

template <class Interface>
HRESULT TextureBase<Interface>::levelDesc(UINT level, D3DSURFACE_DESC* desc, D3DRESOURCETYPE type) const
{
    // Shared by 2D and cube textures. It rejects a null desc or a level at or past the level
    // count, for example level 4 of a 4-level texture.
    if (!desc || level >= m_image->levels)
        return D3DERR_INVALIDCALL;
    FillDesc(desc, *m_image, level, type, m_usage, m_pool);
    return D3D_OK;
}

Texture::Texture(Device& device, std::shared_ptr<GlImage> image, DWORD usage, D3DPOOL pool)
    : TextureBase(device, std::move(image), usage, pool)
{
    // One surface per level, with level i at index i, all on face 0. The cast names the
    // TextureBinding base as the Bindable the surfaces forward to.
    for (UINT level = 0; level < m_image->levels; ++level)
        m_surfaces.push_back(new Surface(device, *this, static_cast<TextureBinding&>(*this), m_image, level, 0,
                                         usage, pool));
}

Texture::~Texture()
{
    // Each surface is unbound with DeviceChild::unbind directly, because Surface::unbind would
    // forward to this texture's binding while the texture is being destroyed.
    for (Surface* surface : m_surfaces)
        surface->DeviceChild::unbind();
    device().makeCurrent();
    m_image.reset();
}

HRESULT Texture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    return levelDesc(level, desc, D3DRTYPE_SURFACE);
}

HRESULT Texture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // The output is nulled before the range check, so a failed call leaves no stale pointer. The
    // AddRef below lands on this texture.
    if (level >= m_surfaces.size())
        return D3DERR_INVALIDCALL;
    *surface = m_surfaces[level];
    (*surface)->AddRef();
    return D3D_OK;
}

HRESULT Texture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    if (level >= m_surfaces.size())
        return D3DERR_INVALIDCALL;
    // Each level's surface has its own RegionLock, so different levels can be locked at once,
    // while a second lock on the same level fails.
    return m_surfaces[level]->LockRect(locked, rect, flags);
}

HRESULT Texture::UnlockRect(UINT level)
{
    if (level >= m_surfaces.size())
        return D3DERR_INVALIDCALL;
    return m_surfaces[level]->UnlockRect();
}

CubeTexture::CubeTexture(Device& device, std::shared_ptr<GlImage> image, DWORD usage, D3DPOOL pool)
    : TextureBase(device, std::move(image), usage, pool)
{
    // Surfaces are pushed face by face, all levels of one face together, matching the index that
    // surface() computes.
    for (UINT face = 0; face < 6; ++face)
        for (UINT level = 0; level < m_image->levels; ++level)
            m_surfaces.push_back(new Surface(device, *this, static_cast<TextureBinding&>(*this), m_image, level,
                                             face, usage, pool));
}

CubeTexture::~CubeTexture()
{
    for (Surface* surface : m_surfaces)
        surface->DeviceChild::unbind();
    device().makeCurrent();
    m_image.reset();
}

Surface* CubeTexture::surface(UINT face, UINT level) const
{
    if (face >= 6 || level >= m_image->levels)
        return nullptr;
    // With 4 levels, face 2 level 1 is at 2 * 4 + 1 = 9. An out-of-range face or level gives null,
    // which callers turn into D3DERR_INVALIDCALL.
    return m_surfaces[face * m_image->levels + level];
}

HRESULT CubeTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    return levelDesc(level, desc, D3DRTYPE_SURFACE);
}

HRESULT CubeTexture::GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** result)
{
    if (!result)
        return D3DERR_INVALIDCALL;
    *result = surface(face, level);
    // A bad face or level leaves *result null, because surface() already returned null into it.
    if (!*result)
        return D3DERR_INVALIDCALL;
    (*result)->AddRef();
    return D3D_OK;
}

HRESULT CubeTexture::LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect,
                              DWORD flags)
{
    Surface* s = surface(face, level);
    return s ? s->LockRect(locked, rect, flags) : D3DERR_INVALIDCALL;
}

HRESULT CubeTexture::UnlockRect(D3DCUBEMAP_FACES face, UINT level)
{
    Surface* s = surface(face, level);
    return s ? s->UnlockRect() : D3DERR_INVALIDCALL;
}

// A volume texture has no surfaces. It keeps one RegionLock per level, so its levels lock
// independently.
VolumeTexture::VolumeTexture(Device& device, std::shared_ptr<GlImage> image, DWORD usage, D3DPOOL pool)
    : TextureBase(device, std::move(image), usage, pool), m_locks(m_image->levels)
{
}

HRESULT VolumeTexture::GetLevelDesc(UINT level, D3DVOLUME_DESC* desc)
{
    if (!desc || level >= m_image->levels)
        return D3DERR_INVALIDCALL;
    desc->Format = m_image->format.format;
    desc->Type = D3DRTYPE_VOLUME;
    desc->Usage = m_usage;
    desc->Pool = m_pool;
    desc->Width = m_image->levelWidth(level);
    desc->Height = m_image->levelHeight(level);
    desc->Depth = m_image->levelDepth(level);
    return D3D_OK;
}

HRESULT VolumeTexture::LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags)
{
    if (!locked || level >= m_image->levels)
        return D3DERR_INVALIDCALL;
    const UINT w = m_image->levelWidth(level), h = m_image->levelHeight(level), d = m_image->levelDepth(level);
    // With no box, the whole level is locked. A given box has exclusive Right, Bottom and Back,
    // and must be non-empty on each axis and lie within the level.
    D3DBOX region{0, 0, w, h, 0, d};
    if (box) {
        if (box->Right <= box->Left || box->Bottom <= box->Top || box->Back <= box->Front || box->Right > w ||
            box->Bottom > h || box->Back > d)
            return D3DERR_INVALIDCALL;
        region = *box;
    }
    device().makeCurrent();
    // A box {0, 0, 16, 8, 2, 4} locks 16 x 8 x 2 texels starting at slice 2. At 4 bytes per texel,
    // RowPitch is 64 and SlicePitch is 512.
    const HRESULT hr = m_locks[level].lock(*m_image, level, 0, region.Left, region.Top, region.Front,
                                           region.Right - region.Left, region.Bottom - region.Top,
                                           region.Back - region.Front, flags);
    if (FAILED(hr))
        return hr;
    locked->RowPitch = m_locks[level].rowPitch();
    locked->SlicePitch = m_locks[level].slicePitch();
    locked->pBits = m_locks[level].data();
    return D3D_OK;
}

HRESULT VolumeTexture::UnlockBox(UINT level)
{
    // The level is checked before indexing m_locks, which has one entry per level.
    if (level >= m_image->levels)
        return D3DERR_INVALIDCALL;
    device().makeCurrent();
    return m_locks[level].unlock(*m_image);
}
