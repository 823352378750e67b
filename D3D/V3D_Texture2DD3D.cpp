/*
 * Keeps a Direct3D 2D texture for a Texture2DBase and fills its mip levels from image 0. create
 * makes or remakes the device texture from the base's size, level count, format and usage. upload
 * calls create when no texture exists and lets a generator fill the images. It then locks each
 * level in turn, writes the current image into it, and swaps that image for its mipmap before the
 * next level. Once marked uploaded, later uploads return at once; the destructor releases the
 * device texture.
 */
#include "V3D_Texture2DD3D.h"

#include "V3D_Assert.h"
#include "V3D_D3DPixelFormat.h"
#include "V3D_DeviceD3D.h"
#include "V3D_ExceptionBase.h"
#include "V3D_Log.h"
#include "V3D_TexelCopyD3D.h"
#include "V3D_TextureGenerator.h"
#include "d3d9.h"

namespace Vantor3D {

Texture2DD3D::Texture2DD3D(const std::string& name) : Texture2DBase(name), m_texture(nullptr) {}

Texture2DD3D::~Texture2DD3D()
{
    if (m_texture)
        m_texture->Release();
}

void Texture2DD3D::create()
{
    LogMessage("Creating texture: '" + getName() + "'.");
    DWORD usage = 0;
    if (getUsage() == TEXTUREUSAGE_DEPTHSTENCIL)
        usage = D3DUSAGE_DEPTHSTENCIL;
    else if (getUsage() == TEXTUREUSAGE_RENDERTARGET)
        usage = D3DUSAGE_RENDERTARGET;
    // Depth-stencil and render-target textures go in the default pool; every other texture is
    // managed.
    const D3DPOOL pool = usage ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED;
    if (m_texture) {
        m_texture->Release();
        m_texture = nullptr;
    }
    V3D_ENFORCE(GetDeviceD3D()->CreateTexture(UINT(getWidth()), UINT(getHeight()), UINT(getNumLevels()), usage,
                                              GetD3DPixelFormat(getPixelFormat().getCode()), pool, &m_texture,
                                              nullptr),
                "Texture creation error");
}

void Texture2DD3D::upload()
{
    if (isUploaded())
        return;
    if (!m_texture)
        create();
    if (Ptr<TextureGenerator> generator = getGenerator())
        generator->generate(*this);
    LogMessage("Uploading texture: " + getName());
    // Without an image the texture still counts as uploaded, so later calls do nothing.
    if (getNumImages() == 0) {
        LogMessage("The texture " + getName() + " has no image to upload");
        setUploaded(true);
        return;
    }
    Ptr<Image> image = getImage(0);
    V3D_ENFORCE(image, "No image to upload");

    const int code = getPixelFormat().getCode();
    const DWORD levels = m_texture->GetLevelCount();
    for (DWORD level = 0; level < levels; ++level) {
        D3DLOCKED_RECT locked{};
        V3D_ENFORCE(m_texture->LockRect(level, &locked, nullptr, 0), "Unable to lock texture");
        D3DSURFACE_DESC desc{};
        m_texture->GetLevelDesc(level, &desc);
        // Unlocking before the failure keeps the level from staying locked.
        if (image->getWidth() != int(desc.Width) || image->getHeight() != int(desc.Height)) {
            m_texture->UnlockRect(level);
            V3D_ENFORCE(false, "Invalid image size");
        }
        // Converts to the B, G, R, A layout, four bytes per pixel, which is the source layout the
        // copy helpers read.
        image->convert(3);
        // Bytes written per row come from the texture's format: 256 pixels at 32 bits give 1024,
        // which must fit in the locked pitch.
        const int scanLine = image->getWidth() * (getPixelFormat().getBitsPerPixel() / 8);
        V3D_ASSERT(scanLine <= locked.Pitch);
        uint8_t* bits = static_cast<uint8_t*>(locked.pBits);
        if (code == 2 || code == 3) {
            CopyTexelRows(*image, scanLine, bits, locked.Pitch);
        } else if (code == 6) {
            PackTexelsR5G6B5(*image, bits, locked.Pitch);
        } else {
            m_texture->UnlockRect(level);
            V3D_THROW(GeneralException, "Unsupported texture format");
        }
        V3D_ENFORCE(m_texture->UnlockRect(level), "Unable to unlock texture rectangle");
        // The next level is built from this image; at 1 by 1 the image is kept.
        if (image->getWidth() > 1 || image->getHeight() > 1)
            image = image->createMipmap();
    }
    setUploaded(true);
}

}
