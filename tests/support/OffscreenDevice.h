#pragma once
// A Direct3D 9 device on an EGL surfaceless context, or presenting into a window, with
// helpers to draw and read back.
#include "d3d9.h"

#include <cstdint>
#include <vector>

struct TestVertex {
    float x, y, z;
    D3DCOLOR color;
    float u, v;
};

class OffscreenDevice {
public:
    // With a window the device presents into it; its back buffer still has the size given.
    OffscreenDevice(UINT width = 16, UINT height = 16, D3DFORMAT format = D3DFMT_A8R8G8B8, HWND window = nullptr);
    ~OffscreenDevice();
    OffscreenDevice(const OffscreenDevice&) = delete;
    OffscreenDevice& operator=(const OffscreenDevice&) = delete;

    IDirect3DDevice9* operator->() const { return m_device; }
    IDirect3DDevice9* get() const { return m_device; }
    IDirect3D9* d3d() const { return m_d3d; }
    UINT width() const { return m_width; }
    UINT height() const { return m_height; }

    // Draws triangles (three vertices each) with the device's fixed program.
    void draw(const std::vector<TestVertex>& vertices, D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST);
    // A quad in clip space (x0, y0) top-left to (x1, y1) bottom-right, wound clockwise on
    // screen or not, texture coordinates 0 to 1 from the top-left.
    static std::vector<TestVertex> Quad(float x0, float y0, float x1, float y1, D3DCOLOR color, bool clockwise = true);

    // The 32-bit pixels of a surface (A8R8G8B8 / X8R8G8B8), row by row from the top.
    static std::vector<uint32_t> Read(IDirect3DSurface9* surface, UINT width, UINT height);
    std::vector<uint32_t> readTarget();
    uint32_t pixel(UINT x, UINT y) { return readTarget()[y * m_width + x]; }

private:
    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    IDirect3DVertexDeclaration9* m_declaration = nullptr;
    UINT m_width;
    UINT m_height;
};
