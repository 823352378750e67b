/*
 * Creates a Direct3D 9 hardware device with a windowed flip-chain back buffer and a D24S8
 * depth-stencil buffer, plus one vertex declaration that matches TestVertex's layout. draw copies
 * a vertex list into a temporary buffer, binds it with that declaration and issues one draw call;
 * Quad builds the six-vertex lists it is usually given. Read and readTarget copy 32-bit pixels out
 * of a surface row by row. Failures are reported through gtest assertions, not exceptions, so a
 * partly built object keeps null members, and the destructor releases only what exists.
 */
#include "OffscreenDevice.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <gtest/gtest.h>

#include <cstring>

OffscreenDevice::OffscreenDevice(UINT width, UINT height, D3DFORMAT format, HWND window)
    : m_width(width), m_height(height)
{
    m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
    // Returning early leaves m_device and m_declaration null, which the destructor handles.
    if (!m_d3d) {
        ADD_FAILURE() << "no Direct3D object";
        return;
    }
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = width;
    parameters.BackBufferHeight = height;
    parameters.BackBufferFormat = format;
    parameters.SwapEffect = D3DSWAPEFFECT_FLIP;
    parameters.Windowed = TRUE;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
    parameters.hDeviceWindow = window;
    if (FAILED(m_d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                   &parameters, &m_device))) {
        ADD_FAILURE() << "no device";
        return;
    }
    // Offsets follow TestVertex: the three position floats take bytes 0 to 11, the D3DCOLOR bytes
    // 12 to 15, and u, v start at 16, giving the 24-byte stride used in draw.
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
        {0, 16, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END(),
    };
    EXPECT_EQ(m_device->CreateVertexDeclaration(elements, &m_declaration), D3D_OK);
}

OffscreenDevice::~OffscreenDevice()
{
    if (m_declaration)
        m_declaration->Release();
    if (m_device)
        m_device->Release();
    if (m_d3d)
        m_d3d->Release();
}

void OffscreenDevice::draw(const std::vector<TestVertex>& vertices, D3DPRIMITIVETYPE type)
{
    IDirect3DVertexBuffer9* buffer = nullptr;
    const UINT bytes = UINT(vertices.size() * sizeof(TestVertex));
    ASSERT_EQ(m_device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &buffer, nullptr), D3D_OK);
    void* data = nullptr;
    // Offset 0 and size 0 lock the whole buffer.
    ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, vertices.data(), bytes);
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
    EXPECT_EQ(m_device->SetVertexDeclaration(m_declaration), D3D_OK);
    EXPECT_EQ(m_device->SetStreamSource(0, buffer, 0, sizeof(TestVertex)), D3D_OK);
    // A strip of n vertices makes n - 2 triangles and a list makes n / 3, so six vertices give 4
    // or 2. Any other primitive type is counted as a list.
    const UINT count = type == D3DPT_TRIANGLESTRIP ? UINT(vertices.size() - 2) : UINT(vertices.size() / 3);
    EXPECT_EQ(m_device->DrawPrimitive(type, 0, count), D3D_OK);
    // The stream is unbound before Release, so the device holds no reference to the buffer once it
    // is freed.
    m_device->SetStreamSource(0, nullptr, 0, 0);
    buffer->Release();
}

std::vector<TestVertex> OffscreenDevice::Quad(float x0, float y0, float x1, float y1, D3DCOLOR color, bool clockwise)
{
    // All corners share z 0.5 and one colour. Texture coordinates run from (0, 0) at the top-left
    // to (1, 1) at the bottom-right.
    const TestVertex tl{x0, y0, 0.5f, color, 0, 0}, tr{x1, y0, 0.5f, color, 1, 0};
    const TestVertex bl{x0, y1, 0.5f, color, 0, 1}, br{x1, y1, 0.5f, color, 1, 1};
    // Both windings split the quad along the tr–bl diagonal, either as (tl, tr, bl) and (bl, tr,
    // br) or in the reverse order.
    if (clockwise)
        return {tl, tr, bl, bl, tr, br};
    return {tl, bl, tr, tr, bl, br};
}

std::vector<uint32_t> OffscreenDevice::Read(IDirect3DSurface9* surface, UINT width, UINT height)
{
    // The vector is sized before the lock, so a failed lock still returns width * height zero
    // pixels.
    std::vector<uint32_t> pixels(size_t(width) * height);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    if (!locked.pBits)
        return pixels;
    // Rows are copied at the reported pitch, so padding at the end of each row would be skipped.
    // The expectation only flags a pitch other than width * 4.
    EXPECT_EQ(locked.Pitch, int(width * 4));
    for (UINT y = 0; y < height; ++y)
        std::memcpy(&pixels[y * width], static_cast<uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch, width * 4);
    EXPECT_EQ(surface->UnlockRect(), D3D_OK);
    return pixels;
}

std::vector<uint32_t> OffscreenDevice::readTarget()
{
    // The size comes from the target's own description, not from m_width and m_height.
    IDirect3DSurface9* target = nullptr;
    EXPECT_EQ(m_device->GetRenderTarget(0, &target), D3D_OK);
    D3DSURFACE_DESC desc{};
    target->GetDesc(&desc);
    std::vector<uint32_t> pixels = Read(target, desc.Width, desc.Height);
    target->Release();
    // The lock left the device's context current: nothing the device did so far was refused.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    return pixels;
}
