/*
 * GlImage owns one GL texture name and the sizes of its levels. Surface and the three texture
 * classes share it through std::shared_ptr, and the last owner to go deletes the GL texture.
 * RegionLock holds the CPU copy for one lock at a time; there is one per surface, or, for volumes,
 * one per level. TextureBase provides what all texture kinds share and is also their
 * TextureBinding, while the level surfaces of 2D and cube textures point back to their texture for
 * counting and binding.
 */
#pragma once
// The device's images: surfaces and textures over GL textures, with Direct3D's locks.
#include "DeviceChild.h"
#include "GlFormats.h"

#include <memory>
#include <vector>

// The GL texture behind every texture and surface.
struct GlImage {
    // Creates the GL texture with all its levels. The format is held by reference, so it must
    // outlive the image.
    GlImage(GLenum target, const GlFormat& format, UINT width, UINT height, UINT depth, UINT levels);
    ~GlImage();
    // Copying is deleted because two copies would delete the same GL name.
    GlImage(const GlImage&) = delete;
    GlImage& operator=(const GlImage&) = delete;

    // How many images have been deleted so far: GL may give a deleted image's name to a new one.
    static uint64_t Deletions();

    // Sizes of one level, halved per level and never below 1; depth is 1 for any target other than
    // GL_TEXTURE_3D.
    UINT levelWidth(UINT level) const;
    UINT levelHeight(UINT level) const;
    UINT levelDepth(UINT level) const;

    // Zero until the constructor has created the GL name.
    GLuint name = 0;
    GLenum target;
    // A reference, not a copy, to a GlFormat that lives elsewhere.
    const GlFormat& format;
    // Level 0 sizes; depth only counts for GL_TEXTURE_3D images.
    UINT width;
    UINT height;
    UINT depth;
    // The number of allocated levels; the texture classes check level indexes against it before
    // they reach GL.
    UINT levels;
};

// A locked region of one level: tightly packed rows and slices in Direct3D's byte order.
class RegionLock {
public:
    // Fails while a lock is already held. For cube images, layer is the face and takes the place
    // of z.
    HRESULT lock(GlImage& image, UINT level, UINT layer, UINT x, UINT y, UINT z, UINT width, UINT height,
                 UINT depth, DWORD flags);
    // Writes back unless the lock was read-only, then frees the buffer; fails when nothing is
    // locked.
    HRESULT unlock(GlImage& image);
    bool locked() const { return m_locked; }
    void* data() { return m_data.data(); }
    // Tightly packed with no padding: a 10-texel row of a 4-byte format has a pitch of 40.
    int rowPitch() const { return int(m_width * m_bytesPerPixel); }
    // Bytes from one slice to the next: width 10 and height 3 at 4 bytes give 120.
    int slicePitch() const { return int(m_width * m_height * m_bytesPerPixel); }

private:
    bool m_locked = false;
    // Where the lock sits in its level, kept for the write-back; for cube images m_z holds the
    // face.
    UINT m_level = 0, m_x = 0, m_y = 0, m_z = 0, m_width = 0, m_height = 0, m_depth = 0;
    UINT m_bytesPerPixel = 0;
    // The flags of the current lock; unlock reads D3DLOCK_READONLY from them.
    DWORD m_flags = 0;
    // Empty while unlocked, and sized to the region while locked.
    std::vector<uint8_t> m_data;
};

// One level (and face) of a GL image. A surface of a texture counts its references on the
// texture, as its container; a surface of its own (render target, depth-stencil, back
// buffer) owns its image.
class Surface : public DeviceChild<IDirect3DSurface9> {
public:
    // A surface of its own that shares ownership of its image; lockable decides whether LockRect
    // can work.
    Surface(Device& device, std::shared_ptr<GlImage> image, DWORD usage, D3DPOOL pool, bool lockable);
    // A level of a texture. container and containerBinding are kept as plain pointers with no
    // reference taken, so they must stay valid for the surface's whole life.
    Surface(Device& device, IUnknown& container, Bindable& containerBinding, std::shared_ptr<GlImage> image,
            UINT level, UINT face, DWORD usage, D3DPOOL pool);

    ULONG AddRef() override;
    ULONG Release() override;
    void bind() override;
    void unbind() override;

    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    GlImage& image() const { return *m_image; }
    UINT level() const { return m_level; }
    UINT face() const { return m_face; }
    UINT width() const { return m_image->levelWidth(m_level); }
    UINT height() const { return m_image->levelHeight(m_level); }
    DWORD usage() const { return m_usage; }
    // True for a depth format, whose surfaces cannot be locked.
    bool isDepthStencil() const { return m_image->format.depth; }

protected:
    // Protected, so outside code cannot delete a surface directly.
    ~Surface() override;

private:
    // Null for a surface of its own; such a surface then counts and binds for itself.
    IUnknown* m_container = nullptr;
    Bindable* m_containerBinding = nullptr;
    std::shared_ptr<GlImage> m_image;
    UINT m_level = 0;
    UINT m_face = 0;
    DWORD m_usage;
    D3DPOOL m_pool;
    // Always true for texture levels.
    bool m_lockable;
    RegionLock m_lock;
};

// What SetTexture binds: the image and the GL target.
class TextureBinding : public Bindable {
public:
    // The image to bind; TextureBase returns its shared GlImage.
    virtual GlImage& glImage() = 0;

protected:
    // Protected and not virtual, so nothing can delete an object through a TextureBinding pointer.
    ~TextureBinding() = default;
};

template <class Interface>
class TextureBase : public DeviceChild<Interface>, public TextureBinding {
public:
    TextureBase(Device& device, std::shared_ptr<GlImage> image, DWORD usage, D3DPOOL pool)
        : DeviceChild<Interface>(device), m_image(std::move(image)), m_usage(usage), m_pool(pool) {}
    DWORD GetLevelCount() override { return m_image->levels; }
    GlImage& glImage() override { return *m_image; }
    // A call through the TextureBinding base, as level surfaces make, ends in DeviceChild's bind
    // and unbind.
    void bind() override { DeviceChild<Interface>::bind(); }
    void unbind() override { DeviceChild<Interface>::unbind(); }

protected:
    ~TextureBase() override = default;
    HRESULT levelDesc(UINT level, D3DSURFACE_DESC* desc, D3DRESOURCETYPE type) const;

    std::shared_ptr<GlImage> m_image;
    DWORD m_usage;
    D3DPOOL m_pool;
};

class Texture : public TextureBase<IDirect3DTexture9> {
public:
    Texture(Device& device, std::shared_ptr<GlImage> image, DWORD usage, D3DPOOL pool);
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;

protected:
    ~Texture() override;

private:
    // One surface per level, with the index equal to the level.
    std::vector<Surface*> m_surfaces;
};

class CubeTexture : public TextureBase<IDirect3DCubeTexture9> {
public:
    CubeTexture(Device& device, std::shared_ptr<GlImage> image, DWORD usage, D3DPOOL pool);
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect,
                     DWORD flags) override;
    HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) override;

protected:
    ~CubeTexture() override;

private:
    Surface* surface(UINT face, UINT level) const;
    std::vector<Surface*> m_surfaces;  // face-major
};

class VolumeTexture : public TextureBase<IDirect3DVolumeTexture9> {
public:
    VolumeTexture(Device& device, std::shared_ptr<GlImage> image, DWORD usage, D3DPOOL pool);
    HRESULT GetLevelDesc(UINT level, D3DVOLUME_DESC* desc) override;
    HRESULT LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) override;
    HRESULT UnlockBox(UINT level) override;

protected:
    ~VolumeTexture() override = default;

private:
    // One lock per level, sized to the level count at construction.
    std::vector<RegionLock> m_locks;
};
