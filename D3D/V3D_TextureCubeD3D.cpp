/*
 * Keeps a single-level Direct3D cube texture for a TextureCubeBase and fills its six faces from
 * the level-0 cube image. create makes or remakes a managed cube whose edge is getSize. upload
 * creates the cube when needed and lets a generator fill the images. It then locks, checks, copies
 * and unlocks one face at a time before marking the texture uploaded.
 */
#include "V3D_TextureCubeD3D.h"

#include "V3D_Assert.h"
#include "V3D_D3DPixelFormat.h"
#include "V3D_DeviceD3D.h"
#include "V3D_ExceptionBase.h"
#include "V3D_Log.h"
#include "V3D_TexelCopyD3D.h"
#include "V3D_TextureGenerator.h"
#include "d3d9.h"

namespace Vantor3D {

TextureCubeD3D::TextureCubeD3D(const std::string& name) : TextureCubeBase(name), m_texture(nullptr) {}

TextureCubeD3D::~TextureCubeD3D()
{
    if (m_texture)
        m_texture->Release();
}

void TextureCubeD3D::create()
{
    V3D_ASSERT(getNumLevels() == 1);
    if (m_texture) {
        m_texture->Release();
        m_texture = nullptr;
    }
    V3D_ENFORCE(GetDeviceD3D()->CreateCubeTexture(UINT(getSize()), UINT(getNumLevels()), 0,
                                                  GetD3DPixelFormat(getPixelFormat().getCode()), D3DPOOL_MANAGED,
                                                  &m_texture, nullptr),
                "Texture creation error");
}

void TextureCubeD3D::upload()
{
    if (isUploaded())
        return;
    LogMessage("Uploading cube texture: " + getName());
    // Without a cube image nothing is marked, so later uploads check again.
    if (getNumLevelImages() == 0 || !getLevel(0)) {
        LogMessage("The texture " + getName() + " has no cube image to upload");
        return;
    }
    if (!m_texture)
        create();
    if (Ptr<TextureGenerator> generator = getGenerator())
        generator->generate(*this);

    // Image face i goes to entry i of this list: face 0 is negative X, face 1 positive X, and so
    // on in pairs for Y and Z.
    static const D3DCUBEMAP_FACES deviceFaces[6] = {D3DCUBEMAP_FACE_NEGATIVE_X, D3DCUBEMAP_FACE_POSITIVE_X,
                                                    D3DCUBEMAP_FACE_NEGATIVE_Y, D3DCUBEMAP_FACE_POSITIVE_Y,
                                                    D3DCUBEMAP_FACE_NEGATIVE_Z, D3DCUBEMAP_FACE_POSITIVE_Z};
    const int code = getPixelFormat().getCode();
    Ptr<CubeImage> cube = getLevel(0);
    for (int face = 0; face < 6; ++face) {
        Ptr<Image> image = cube->getFace(face);
        V3D_ASSERT(image);
        if (!image)
            break;
        D3DLOCKED_RECT locked{};
        V3D_ENFORCE(m_texture->LockRect(deviceFaces[face], 0, &locked, nullptr, 0), "Unable to lock cube map");
        D3DSURFACE_DESC desc{};
        // All faces share level 0's size, so one description serves every face.
        m_texture->GetLevelDesc(0, &desc);
        if (image->getWidth() != int(desc.Width) || image->getHeight() != int(desc.Height)) {
            m_texture->UnlockRect(deviceFaces[face], 0);
            V3D_ENFORCE(false, "Invalid image size");
        }
        image->convert(3);
        const int scanLine = image->getWidth() * getPixelFormat().getBytesPerPixel();
        // Rows must fill the locked pitch exactly; for example, 128 pixels at 4 bytes need a pitch
        // of 512.
        V3D_ASSERT(scanLine == locked.Pitch);
        uint8_t* bits = static_cast<uint8_t*>(locked.pBits);
        // Formats 2, 3 and 16 copy rows unchanged and format 6 packs to R5G6B5; any other format
        // unlocks the face and throws.
        if (code == 2 || code == 3 || code == 16) {
            CopyTexelRows(*image, scanLine, bits, locked.Pitch);
        } else if (code == 6) {
            PackTexelsR5G6B5(*image, bits, locked.Pitch);
        } else {
            m_texture->UnlockRect(deviceFaces[face], 0);
            V3D_THROW(NotImplementedException, "Unsupported texture format");
        }
        V3D_ENFORCE(m_texture->UnlockRect(deviceFaces[face], 0), "Unable to unlock texture rectangle");
    }
    setUploaded(true);
}

}
