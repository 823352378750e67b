/*
 * Reads a Direct3D 9 adapter's driver identifier and hardware device capabilities once, in the
 * constructor, and keeps them as plain engine values. Direct3D capability flags become engine bit
 * masks through the Convert* functions. Each of these is a table of CapsBit pairs walked by one
 * template. printInformation writes everything to the DX9 log channel. Through
 * enumerateDisplayModes it also collects the adapter's X8R8G8B8 display modes into m_displayModes.
 * The pixel-format statics forward to the free functions of V3D_D3DPixelFormat.
 */
#include "V3D_AdapterD3D.h"

#include "V3D_D3DPixelFormat.h"
#include "V3D_DisplayMode.h"
#include "V3D_EngineD3D.h"
#include "V3D_ExceptionBase.h"
#include "V3D_Log.h"

#include <sstream>

namespace Vantor3D {

namespace {
// One Direct3D capability flag and the engine bit that stands for it.
struct CapsBit {
    DWORD d3d;
    uint32_t engine;
};

// ORs in the engine bit of every table entry whose Direct3D flag is set in caps. Flags with no
// entry are dropped, and a caps of 0 gives 0.
template <size_t N> uint32_t Convert(DWORD caps, const CapsBit (&bits)[N])
{
    uint32_t result = 0;
    for (const CapsBit& bit : bits)
        if (caps & bit.d3d)
            result |= bit.engine;
    return result;
}

// The separator line between sections of the adapter log, 61 '=' characters.
const std::string kRule(61, '=');

// Formats any value that has a stream operator, so integer and float limits are logged the same
// way.
template <typename T> std::string Text(const T& value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}
}

uint32_t ConvertStencilCaps(DWORD caps)
{
    // Engine bits follow the table order, from 1 upward by powers of two. A caps value holding
    // KEEP and ZERO gives 32 | 128 = 160.
    static const CapsBit bits[] = {{D3DSTENCILCAPS_DECR, 1},    {D3DSTENCILCAPS_DECRSAT, 2}, {D3DSTENCILCAPS_INCR, 4},
                                   {D3DSTENCILCAPS_INCRSAT, 8}, {D3DSTENCILCAPS_INVERT, 16}, {D3DSTENCILCAPS_KEEP, 32},
                                   {D3DSTENCILCAPS_REPLACE, 64}, {D3DSTENCILCAPS_ZERO, 128}};
    return Convert(caps, bits);
}

uint32_t ConvertTextureCaps(DWORD caps)
{
    // Twelve entries with engine bits 1 to 2048. A caps value with only MIPMAP and CUBEMAP set
    // gives 32 | 4 = 36.
    static const CapsBit bits[] = {
        {D3DPTEXTURECAPS_ALPHA, 1},          {D3DPTEXTURECAPS_POW2, 2},         {D3DPTEXTURECAPS_CUBEMAP, 4},
        {D3DPTEXTURECAPS_CUBEMAP_POW2, 8},   {D3DPTEXTURECAPS_MIPCUBEMAP, 16},  {D3DPTEXTURECAPS_MIPMAP, 32},
        {D3DPTEXTURECAPS_MIPVOLUMEMAP, 64},  {D3DPTEXTURECAPS_PERSPECTIVE, 128}, {D3DPTEXTURECAPS_PROJECTED, 256},
        {D3DPTEXTURECAPS_SQUAREONLY, 512},   {D3DPTEXTURECAPS_VOLUMEMAP, 1024}, {D3DPTEXTURECAPS_VOLUMEMAP_POW2, 2048}};
    return Convert(caps, bits);
}

uint32_t ConvertFilterCaps(DWORD caps)
{
    // Serves all three filter-capability fields. Only these filters have engine bits: point,
    // linear and anisotropic for magnification and minification, and point and linear for mip
    // filtering.
    static const CapsBit bits[] = {{D3DPTFILTERCAPS_MAGFPOINT, 1},        {D3DPTFILTERCAPS_MAGFLINEAR, 2},
                                   {D3DPTFILTERCAPS_MAGFANISOTROPIC, 4},  {D3DPTFILTERCAPS_MINFPOINT, 8},
                                   {D3DPTFILTERCAPS_MINFLINEAR, 16},      {D3DPTFILTERCAPS_MINFANISOTROPIC, 32},
                                   {D3DPTFILTERCAPS_MIPFPOINT, 64},       {D3DPTFILTERCAPS_MIPFLINEAR, 128}};
    return Convert(caps, bits);
}

uint32_t ConvertCompareCaps(DWORD caps)
{
    static const CapsBit bits[] = {{D3DPCMPCAPS_ALWAYS, 1}, {D3DPCMPCAPS_EQUAL, 2},      {D3DPCMPCAPS_GREATER, 4},
                                   {D3DPCMPCAPS_GREATEREQUAL, 8}, {D3DPCMPCAPS_LESS, 16}, {D3DPCMPCAPS_LESSEQUAL, 32},
                                   {D3DPCMPCAPS_NEVER, 64}, {D3DPCMPCAPS_NOTEQUAL, 128}};
    return Convert(caps, bits);
}

// Takes the Direct3D object from the running engine. That engine must be an EngineD3D whose object
// already exists, and EngineD3D::initialize creates it before it detects adapters.
AdapterD3D::AdapterD3D(UINT ordinal) : AdapterD3D(ordinal, static_cast<EngineD3D&>(GetEngine()).getD3D()) {}

// The Direct3D pointer is kept without a reference of its own, so it must outlive the adapter.
// EngineD3D deletes its adapters before it releases the object.
AdapterD3D::AdapterD3D(UINT ordinal, IDirect3D9* d3d) : m_ordinal(ordinal), m_d3d(d3d)
{
    queryCapabilities();
}

void AdapterD3D::queryCapabilities()
{
    D3DADAPTER_IDENTIFIER9 identifier = {};
    // A failed query ends construction through V3D_ENFORCE, so no adapter exists with half-filled
    // values.
    V3D_ENFORCE(SUCCEEDED(m_d3d->GetAdapterIdentifier(m_ordinal, 0, &identifier)), "Unable to get driver information");
    m_description = identifier.Description;
    // The name is the driver's name with the WHQL answer joined directly after it. m_certified
    // keeps the same answer as a flag.
    m_name = std::string(identifier.Driver) + "WHQL Level: " + (identifier.WHQLLevel != 0 ? "Yes" : "No");
    m_certified = identifier.WHQLLevel != 0;
    // The driver version packs four 16-bit fields, highest first. For example, 0x0006000E000A0E7A
    // gives product 6, version 14, subversion 10 and build 3706.
    const uint64_t version = static_cast<uint64_t>(identifier.DriverVersion.QuadPart);
    m_driverProduct = static_cast<uint32_t>((version >> 48) & 0xFFFF);
    m_driverVersion = static_cast<uint32_t>((version >> 32) & 0xFFFF);
    m_driverSubVersion = static_cast<uint32_t>((version >> 16) & 0xFFFF);
    m_driverBuild = static_cast<uint32_t>(version & 0xFFFF);
    m_revision = identifier.Revision;

    D3DCAPS9 caps = {};
    // Capabilities of the hardware device type only.
    V3D_ENFORCE(SUCCEEDED(m_d3d->GetDeviceCaps(m_ordinal, D3DDEVTYPE_HAL, &caps)), "Unable to get device capabilities");
    m_textureCaps = ConvertTextureCaps(caps.TextureCaps);
    m_textureFilterCaps = ConvertFilterCaps(caps.TextureFilterCaps);
    m_cubeTextureFilterCaps = ConvertFilterCaps(caps.CubeTextureFilterCaps);
    m_volumeTextureFilterCaps = ConvertFilterCaps(caps.VolumeTextureFilterCaps);
    m_stencilCaps = ConvertStencilCaps(caps.StencilCaps);
    m_maxTextureWidth = caps.MaxTextureWidth;
    m_maxTextureHeight = caps.MaxTextureHeight;
    m_maxTextureBlendStages = caps.MaxTextureBlendStages;
    m_maxSimultaneousTextures = caps.MaxSimultaneousTextures;
    m_maxActiveLights = caps.MaxActiveLights;
    m_maxUserClipPlanes = caps.MaxUserClipPlanes;
    m_maxPointSize = caps.MaxPointSize;
    m_maxPrimitiveCount = caps.MaxPrimitiveCount;
    m_maxVertexIndex = caps.MaxVertexIndex;
    m_maxStreams = caps.MaxStreams;
    m_maxStreamStride = caps.MaxStreamStride;
    // The shader version macros pick the major and minor parts out of the packed version, so a 2.0
    // vertex shader gives 2 and 0.
    m_vertexShaderMajor = D3DSHADER_VERSION_MAJOR(caps.VertexShaderVersion);
    m_vertexShaderMinor = D3DSHADER_VERSION_MINOR(caps.VertexShaderVersion);
    m_maxVertexShaderConstants = caps.MaxVertexShaderConst;
    m_pixelShaderMajor = D3DSHADER_VERSION_MAJOR(caps.PixelShaderVersion);
    m_pixelShaderMinor = D3DSHADER_VERSION_MINOR(caps.PixelShaderVersion);
}

void AdapterD3D::printInformation()
{
    LogChannelMessage(LOGCHANNEL_DX9, kRule);
    LogChannelMessage(LOGCHANNEL_DX9, "Driver information: ");
    LogChannelMessage(LOGCHANNEL_DX9, m_name + " Revision: " + Text(m_revision) + ". Certified: " +
                                          (m_certified ? "1" : "0"));
    LogChannelMessage(LOGCHANNEL_DX9, " Version: " + Text(m_driverProduct) + "." + Text(m_driverVersion) + "." +
                                          Text(m_driverSubVersion) + "." + Text(m_driverBuild));
    LogChannelMessage(LOGCHANNEL_DX9, kRule);
    // Each call appends the adapter's modes to m_displayModes again, so the list holds a single
    // copy only if printInformation runs once.
    enumerateDisplayModes();
    LogChannelMessage(LOGCHANNEL_DX9, kRule);
    printTextureFormats();
    LogChannelMessage(LOGCHANNEL_DX9, kRule);
    LogChannelMessage(LOGCHANNEL_DX9, "Stencil capabilities: " + StencilCapsToString(m_stencilCaps));
    LogChannelMessage(LOGCHANNEL_DX9, "Texture capabilities: " + TextureCapsToString(m_textureCaps));
    LogChannelMessage(LOGCHANNEL_DX9, "Texture filter capabilities: " + FilterCapsToString(m_textureFilterCaps));
    LogChannelMessage(LOGCHANNEL_DX9,
                      "Cube texture filter capabilities: " + FilterCapsToString(m_cubeTextureFilterCaps));
    LogChannelMessage(LOGCHANNEL_DX9,
                      "Volume texture filter capabilities: " + FilterCapsToString(m_volumeTextureFilterCaps));
    // Label and value pairs, so each limit is logged as one line, in this order.
    const struct {
        const char* label;
        std::string value;
    } limits[] = {
        {"Maximum texture width: ", Text(m_maxTextureWidth)},
        {"Maximum texture height: ", Text(m_maxTextureHeight)},
        {"Maximum texture blend stages: ", Text(m_maxTextureBlendStages)},
        {"Maximum simultaneous textures: ", Text(m_maxSimultaneousTextures)},
        {"Maximum active lights: ", Text(m_maxActiveLights)},
        {"Maximum user clip planes: ", Text(m_maxUserClipPlanes)},
        {"Maximum point size: ", Text(m_maxPointSize)},
        {"Maximum primitive count: ", Text(m_maxPrimitiveCount)},
        {"Maximum vertex index: ", Text(m_maxVertexIndex)},
        {"Maximum number of streams: ", Text(m_maxStreams)},
        {"Maximum stream stride: ", Text(m_maxStreamStride)},
        {"Vertex shader version: ", Text(m_vertexShaderMajor) + "." + Text(m_vertexShaderMinor)},
        {"Maximum number of vertex shader constants: ", Text(m_maxVertexShaderConstants)},
        {"Pixel shader version: ", Text(m_pixelShaderMajor) + "." + Text(m_pixelShaderMinor)},
    };
    for (const auto& limit : limits)
        LogChannelMessage(LOGCHANNEL_DX9, limit.label + limit.value);
    LogChannelMessage(LOGCHANNEL_DX9, kRule);
}

void AdapterD3D::enumerateDisplayModes()
{
    LogChannelMessage(LOGCHANNEL_DX9, "Supported videomodes:");
    // Only modes in X8R8G8B8 are counted and listed.
    const UINT count = m_d3d->GetAdapterModeCount(m_ordinal, D3DFMT_X8R8G8B8);
    Log& log = GetLog();
    for (UINT i = 0; i < count; ++i) {
        D3DDISPLAYMODE mode = {};
        // A mode that fails to enumerate is skipped, but its index still counts toward the
        // three-per-line layout.
        if (SUCCEEDED(m_d3d->EnumAdapterModes(m_ordinal, D3DFMT_X8R8G8B8, i, &mode))) {
            try {
                // A mode whose construction throws an ExceptionBase is logged as an unknown pixel
                // format and is not kept.
                DisplayMode* displayMode =
                    new DisplayMode(mode.Width, mode.Height, GetPixelFormat(mode.Format), mode.RefreshRate);
                // The layout is three modes per log line, by index. Indexes 0, 3 and 6 start a
                // line through the DX9 channel with "->", and the others follow after a tab.
                if (i % 3 == 0)
                    log.channel(LOGCHANNEL_DX9).write("->" + displayMode->toString());
                else
                    log.write("\t" + displayMode->toString());
                m_displayModes.push_back(displayMode);
            } catch (const ExceptionBase&) {
                LogChannelMessage(LOGCHANNEL_ERROR, "Unknown pixel format");
            }
        }
        // Ends the line after every third index. With 7 modes, lines end after indexes 2 and 5,
        // and the check below ends the last line after 6.
        if (i % 3 == 2)
            log.write("\n");
    }
    if (count % 3 != 0)
        log.write("\n");
}

void AdapterD3D::printTextureFormats()
{
    // Only the heading is logged; no formats are listed.
    LogChannelMessage(LOGCHANNEL_DX9, "Supported texture formats:");
}

D3DFORMAT AdapterD3D::GetD3DPixelFormat(int32_t code)
{
    // Qualified so that the free function is called. Without the qualification, the static member
    // of the same name would be found and would call itself.
    return Vantor3D::GetD3DPixelFormat(code);
}

int32_t AdapterD3D::GetPixelFormat(D3DFORMAT format)
{
    // Throws for a Direct3D format that has no engine code.
    return GetPixelFormatCode(format);
}

}
