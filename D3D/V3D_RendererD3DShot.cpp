// RendererD3D: screenshots, one frame drawn into an offscreen target of the shot's size and saved as PNG.

#include "V3D_RendererD3D.h"

#include "V3D_ExceptionBase.h"
#include "V3D_Image.h"
#include "V3D_ImageManager.h"
#include "V3D_Log.h"
#include "V3D_ReleaseCom.h"

#include <cstdio>
#include <string>

namespace Vantor3D {

void RendererD3D::requestScreenshot()
{
    // This only raises the flag; saveShot clears it after its attempt, whether or not that attempt
    // succeeded.
    m_shotRequested = true;
}

// The default target and depth surface were obtained with Get calls, and their references are
// dropped here along with the shot's own surfaces.
void RendererD3D::releaseShotSurfaces()
{
    ReleaseCom(m_shotSurface);
    ReleaseCom(m_shotDepthSurface);
    ReleaseCom(m_defaultSurface);
    ReleaseCom(m_defaultDepthSurface);
    m_shotActive = false;
}

// A lockable A8R8G8B8 target and a D24S8 depth buffer of the shot size are created. The current
// target and depth buffer are saved, the shot surfaces are put in their place, and the viewport is
// set to cover the whole shot. Any failure is logged, the defaults saved so far are restored,
// everything is released, and m_shotActive stays false.
void RendererD3D::beginShot()
{
    try {
        // The target must be lockable (TRUE) because saveShot reads it with LockRect.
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
        // Rows advance by Pitch, which may exceed 4 times the width. Each pixel is stored in
        // memory as B, G, R, A; the loop writes R, G, B and drops alpha.
        for (UINT y = 0; y < m_shotHeight; ++y, row += locked.Pitch)
            for (UINT x = 0; x < m_shotWidth; ++x) {
                *out++ = row[4 * x + 2];
                *out++ = row[4 * x + 1];
                *out++ = row[4 * x + 0];
            }
        V3D_ENFORCE(m_shotSurface->UnlockRect(), "Unable to unlock the backbuffer");
        std::string name;
        // The first shotN.png that cannot be opened for reading is used: with shot0.png and
        // shot1.png present, the name is shot2.png.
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

// The shot surfaces are released whether restoring the default target succeeds or throws; a
// failure is then passed on.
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

}
