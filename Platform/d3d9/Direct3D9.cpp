/*
 * Implements the IDirect3D9 entry object on top of OpenGL. Direct3DCreate9 builds it, and its
 * constructor reads the driver's renderer, version text and limits once from a temporary offscreen
 * context. The adapter queries then report those values for a single adapter 0. Display modes come
 * from SDL on the first mode query and are cached, with a fixed list of common sizes used when SDL
 * gives none. CreateDevice checks its arguments, chooses the window and passes the rest to
 * Device::Create.
 */
#include "Direct3D9.h"
#include "Device.h"
#include "GlContext.h"
#include "GlFunctions.h"
#include "SdlVideo.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

void CopyText(char* target, size_t size, const std::string& text)
{
    // snprintf cuts text that is too long and always ends the buffer with a terminator.
    std::snprintf(target, size, "%s", text.c_str());
}

// The major and minor numbers at the start of a text such as "22.3.6".
void ParseVersion(const std::string& text, DWORD& major, DWORD& minor)
{
    unsigned a = 0, b = 0;
    // When only a major number is found, minor is set to 0, so "4 core" gives 4.0. Text that does
    // not start with a digit leaves both values unchanged.
    if (std::sscanf(text.c_str(), "%u.%u", &a, &b) >= 1) {
        major = a;
        minor = b;
    }
}

}

IDirect3D9* Direct3DCreate9(UINT sdkVersion)
{
    // A mismatched SDK version yields no object at all.
    if (sdkVersion != D3D_SDK_VERSION)
        return nullptr;
    return new Direct3D9();
}

Direct3D9::Direct3D9()
{
    // The driver's limits, read once on a context of our own; without one the adapter
    // reports common values.
    std::unique_ptr<GlContext> context = GlContext::CreateOffscreen();
    // Without a context, the renderer and version texts stay empty and every limit keeps its
    // initial value. GetAdapterIdentifier checks for that empty renderer.
    if (!context)
        return;
    auto text = [](GLenum name) {
        const GLubyte* s = glGetString(name);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
    };
    m_renderer = text(GL_RENDERER);
    m_version = text(GL_VERSION);
    auto limit = [](GLenum name, DWORD& value) {
        GLint v = 0;
        glGetIntegerv(name, &v);
        // Only positive answers replace the initial value. A query that fails leaves v at 0 and
        // changes nothing.
        if (v > 0)
            value = DWORD(v);
    };
    limit(GL_MAX_TEXTURE_SIZE, m_maxTextureSize);
    limit(GL_MAX_3D_TEXTURE_SIZE, m_max3DTextureSize);
    limit(GL_MAX_TEXTURE_IMAGE_UNITS, m_maxTextureUnits);
    limit(GL_MAX_CLIP_DISTANCES, m_maxClipDistances);
    limit(GL_MAX_VERTEX_ATTRIB_STRIDE, m_maxStride);
    // The range starts at 1, so a query that writes nothing reports a maximum point size of 1.
    GLfloat range[2] = {1.0f, 1.0f};
    glGetFloatv(GL_POINT_SIZE_RANGE, range);
    m_maxPointSize = range[1];
}

UINT Direct3D9::GetAdapterCount()
{
    return 1;
}

HRESULT Direct3D9::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* identifier)
{
    if (adapter != 0 || !identifier)
        return D3DERR_INVALIDCALL;
    std::memset(identifier, 0, sizeof *identifier);
    CopyText(identifier->Driver, sizeof identifier->Driver, "libGL.so.1");
    CopyText(identifier->Description, sizeof identifier->Description,
             m_renderer.empty() ? std::string("OpenGL 4.5 core") : m_renderer + " (OpenGL " + m_version + ")");
    CopyText(identifier->DeviceName, sizeof identifier->DeviceName, "DISPLAY1");
    // Product and version: the GL version; sub-version and build: the driver's own, when given.
    DWORD glMajor = 4, glMinor = 5, driverMajor = 0, driverMinor = 0;
    ParseVersion(m_version, glMajor, glMinor);
    // The five characters of "Mesa " are skipped before parsing. For example, "4.6 (Core Profile)
    // Mesa 22.3.6" gives GL 4.6 and driver 22.3.
    const size_t mesa = m_version.find("Mesa ");
    if (mesa != std::string::npos)
        ParseVersion(m_version.substr(mesa + 5), driverMajor, driverMinor);
    // Continuing that example, HighPart is 0x00040006 and LowPart is 0x00160003, since 22 is 0x16.
    identifier->DriverVersion.HighPart = LONG((glMajor << 16) | (glMinor & 0xFFFF));
    identifier->DriverVersion.LowPart = (driverMajor << 16) | (driverMinor & 0xFFFF);
    identifier->WHQLLevel = 0;
    return D3D_OK;
}

HRESULT Direct3D9::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps)
{
    // Only the HAL device on adapter 0 is described.
    if (adapter != 0 || type != D3DDEVTYPE_HAL || !caps)
        return D3DERR_INVALIDCALL;
    // Zeroing first means every capability not set below reports none.
    std::memset(caps, 0, sizeof *caps);
    caps->DeviceType = D3DDEVTYPE_HAL;
    caps->AdapterOrdinal = 0;
    caps->TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_PROJECTED |
                        D3DPTEXTURECAPS_CUBEMAP | D3DPTEXTURECAPS_VOLUMEMAP | D3DPTEXTURECAPS_MIPMAP |
                        D3DPTEXTURECAPS_MIPVOLUMEMAP | D3DPTEXTURECAPS_MIPCUBEMAP;
    const DWORD filters = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MIPFPOINT |
                          D3DPTFILTERCAPS_MIPFLINEAR | D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
    caps->TextureFilterCaps = filters;
    caps->CubeTextureFilterCaps = filters;
    caps->VolumeTextureFilterCaps = filters;
    caps->ZCmpCaps = D3DPCMPCAPS_NEVER | D3DPCMPCAPS_LESS | D3DPCMPCAPS_EQUAL | D3DPCMPCAPS_LESSEQUAL |
                     D3DPCMPCAPS_GREATER | D3DPCMPCAPS_NOTEQUAL | D3DPCMPCAPS_GREATEREQUAL | D3DPCMPCAPS_ALWAYS;
    caps->MaxTextureWidth = m_maxTextureSize;
    caps->MaxTextureHeight = m_maxTextureSize;
    caps->MaxVolumeExtent = m_max3DTextureSize;
    caps->StencilCaps = D3DSTENCILCAPS_KEEP | D3DSTENCILCAPS_ZERO | D3DSTENCILCAPS_REPLACE | D3DSTENCILCAPS_INCRSAT |
                        D3DSTENCILCAPS_DECRSAT | D3DSTENCILCAPS_INVERT | D3DSTENCILCAPS_INCR | D3DSTENCILCAPS_DECR |
                        D3DSTENCILCAPS_TWOSIDED;
    caps->MaxTextureBlendStages = 8;
    // The count is the smaller of the device's sampler count and the texture units the driver
    // reports.
    caps->MaxSimultaneousTextures = std::min<DWORD>(Device::SAMPLERS, m_maxTextureUnits);
    caps->MaxActiveLights = 8;
    caps->MaxUserClipPlanes = m_maxClipDistances;
    caps->MaxPointSize = m_maxPointSize;
    caps->MaxPrimitiveCount = 0xFFFFFF;
    caps->MaxVertexIndex = 0xFFFFFF;
    caps->MaxStreams = Device::STREAMS;
    caps->MaxStreamStride = m_maxStride;
    caps->VertexShaderVersion = D3DVS_VERSION(2, 0);
    caps->MaxVertexShaderConst = 256;
    caps->PixelShaderVersion = D3DPS_VERSION(2, 0);
    caps->NumSimultaneousRTs = 1;
    return D3D_OK;
}

void Direct3D9::queryModes()
{
    if (m_modesQueried)
        return;
    m_modesQueried = true;
    if (StartSdlVideo()) {
        const int count = SDL_GetNumDisplayModes(0);
        for (int i = 0; i < count; ++i) {
            SDL_DisplayMode mode;
            if (SDL_GetDisplayMode(0, i, &mode) != 0 || mode.w <= 0 || mode.h <= 0)
                continue;
            // A negative refresh rate is stored as 0. Every mode is listed as X8R8G8B8 here, and
            // the format asked for is substituted in EnumAdapterModes.
            D3DDISPLAYMODE m{UINT(mode.w), UINT(mode.h), UINT(std::max(0, mode.refresh_rate)), D3DFMT_X8R8G8B8};
            // Modes with the same width, height and refresh rate are kept only once.
            const bool known = std::any_of(m_modes.begin(), m_modes.end(), [&m](const D3DDISPLAYMODE& o) {
                return o.Width == m.Width && o.Height == m.Height && o.RefreshRate == m.RefreshRate;
            });
            if (!known)
                m_modes.push_back(m);
        }
    }
    // These fallback sizes are used when SDL cannot start or reports no usable mode, and each is
    // listed at 60 Hz.
    if (m_modes.empty()) {
        const UINT common[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 720}, {1280, 1024}, {1920, 1080}};
        for (const auto& size : common)
            m_modes.push_back(D3DDISPLAYMODE{size[0], size[1], 60, D3DFMT_X8R8G8B8});
    }
}

UINT Direct3D9::GetAdapterModeCount(UINT adapter, D3DFORMAT format)
{
    // Any format other than these two has no modes, and the mode list is never read for it.
    if (adapter != 0 || (format != D3DFMT_X8R8G8B8 && format != D3DFMT_A8R8G8B8))
        return 0;
    queryModes();
    return UINT(m_modes.size());
}

HRESULT Direct3D9::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* displayMode)
{
    // The count check runs queryModes, so m_modes is filled before it is indexed. It also rejects
    // every format the count rejects.
    if (!displayMode || mode >= GetAdapterModeCount(adapter, format))
        return D3DERR_INVALIDCALL;
    *displayMode = m_modes[mode];
    displayMode->Format = format;
    return D3D_OK;
}

HRESULT Direct3D9::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD,
                                D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (adapter != 0 || type != D3DDEVTYPE_HAL || !parameters)
        return D3DERR_INVALIDCALL;
    // The window given in the present parameters takes priority over the focus window.
    HWND window = parameters->hDeviceWindow ? parameters->hDeviceWindow : focusWindow;
    return Device::Create(*this, window, *parameters, device);
}
