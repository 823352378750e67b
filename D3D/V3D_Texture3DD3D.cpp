/*
 * Keeps a single-level Direct3D volume texture for a Texture3DBase and fills it from the slices of
 * its level-0 volume image. create makes or remakes the managed volume from width, height and
 * depth. upload creates the volume when needed, checks the format and sizes, locks the whole box
 * once and copies each slice at its own slice offset. A successful upload is marked, so later
 * calls return at once.
 */
#include "V3D_Texture3DD3D.h"

#include "V3D_Assert.h"
#include "V3D_D3DPixelFormat.h"
#include "V3D_DeviceD3D.h"
#include "V3D_ExceptionBase.h"
#include "V3D_Log.h"
#include "V3D_TexelCopyD3D.h"
#include "d3d9.h"

namespace Vantor3D {

Texture3DD3D::Texture3DD3D(const std::string& name) : Texture3DBase(name), m_texture(nullptr) {}

Texture3DD3D::~Texture3DD3D()
{
    if (m_texture)
        m_texture->Release();
}

void Texture3DD3D::create()
{
    // Only one level is made, which matches upload filling level 0 alone.
    V3D_ASSERT(getNumLevels() == 1);
    if (m_texture) {
        m_texture->Release();
        m_texture = nullptr;
    }
    V3D_ENFORCE(GetDeviceD3D()->CreateVolumeTexture(UINT(getWidth()), UINT(getHeight()), UINT(getDepth()),
                                                    UINT(getNumLevels()), 0,
                                                    GetD3DPixelFormat(getPixelFormat().getCode()), D3DPOOL_MANAGED,
                                                    &m_texture, nullptr),
                "Volume texture creation error");
}

void Texture3DD3D::upload()
{
    if (isUploaded())
        return;
    LogMessage("Uploading volume texture: " + getName());
    // Without a volume image nothing is marked, so each later upload checks again.
    if (getNumLevelImages() == 0 || !getLevel(0)) {
        LogMessage("The texture " + getName() + " has no volume image to upload");
        return;
    }
    if (!m_texture)
        create();

    const int code = getPixelFormat().getCode();
    // The format is checked before locking, so a throw here leaves nothing locked.
    if (code != 2 && code != 3 && code != 16)
        V3D_THROW(NotImplementedException, "Unsupported texture format");
    Ptr<VolumeImage> volume = getLevel(0);
    D3DVOLUME_DESC desc{};
    m_texture->GetLevelDesc(0, &desc);
    V3D_ENFORCE(volume->getNumSlices() == int(desc.Depth), "Invalid image size");
    D3DLOCKED_BOX locked{};
    V3D_ENFORCE(m_texture->LockBox(0, &locked, nullptr, 0), "Unable to lock volume texture");
    uint8_t* bits = static_cast<uint8_t*>(locked.pBits);
    for (int z = 0; z < volume->getNumSlices(); ++z) {
        Ptr<Image> slice = volume->getSlice(z);
        // A null or wrongly sized slice unlocks the box before failing.
        if (!slice || slice->getWidth() != int(desc.Width) || slice->getHeight() != int(desc.Height)) {
            m_texture->UnlockBox(0);
            V3D_ENFORCE(false, "Invalid image size");
        }
        slice->convert(3);
        const int scanLine = slice->getWidth() * getPixelFormat().getBytesPerPixel();
        V3D_ASSERT(scanLine <= locked.RowPitch);
        // Slice z starts z slice pitches into the box, and its rows are one row pitch apart.
        CopyTexelRows(*slice, scanLine, bits + size_t(z) * locked.SlicePitch, locked.RowPitch);
    }
    V3D_ENFORCE(m_texture->UnlockBox(0), "Unable to unlock volume texture");
    setUploaded(true);
}

}
