// The Direct3D 9 device on GL: the cost of a draw as the renderer makes it (states, streams,
// indices, draw) and of a full-screen pass at the production's resolutions.
#include "d3d9.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// Twelve bytes of position come first, then a colour at offset 12, matching the declaration the
// device is given; sizeof(Vertex) is the stream stride.
struct Vertex {
    float x, y, z;
    D3DCOLOR color;
};

class BenchDevice {
public:
    // When the device cannot be made, the constructor returns with device still null, and each
    // benchmark checks for that and skips.
    BenchDevice(UINT width, UINT height)
    {
        m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS parameters{};
        parameters.BackBufferWidth = width;
        parameters.BackBufferHeight = height;
        parameters.BackBufferFormat = D3DFMT_A8R8G8B8;
        parameters.Windowed = TRUE;
        parameters.EnableAutoDepthStencil = TRUE;
        parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
        if (!m_d3d || FAILED(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                                 &parameters, &device)))
            return;
        const D3DVERTEXELEMENT9 elements[] = {
            {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
            {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
            D3DDECL_END(),
        };
        device->CreateVertexDeclaration(elements, &m_declaration);
        // Corners at x and y of plus or minus 1 span the whole clip space, so the quad fills
        // whatever viewport is set; a depth of 0.5 lies inside the cleared range.
        const Vertex quad[4] = {{-1, 1, 0.5f, 0xFFFF0000u}, {1, 1, 0.5f, 0xFF00FF00u}, {1, -1, 0.5f, 0xFF0000FFu},
                                {-1, -1, 0.5f, 0xFFFFFFFFu}};
        device->CreateVertexBuffer(sizeof quad, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &m_vertices, nullptr);
        void* data = nullptr;
        m_vertices->Lock(0, 0, &data, 0);
        std::memcpy(data, quad, sizeof quad);
        m_vertices->Unlock();
        // Two triangles that share the diagonal from vertex 1 to vertex 3 cover all four corners.
        const uint16_t indices[6] = {0, 1, 3, 3, 1, 2};
        device->CreateIndexBuffer(sizeof indices, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &m_indices,
                                  nullptr);
        m_indices->Lock(0, 0, &data, 0);
        std::memcpy(data, indices, sizeof indices);
        m_indices->Unlock();
        device->CreateRenderTarget(1, 1, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, TRUE, &m_probe, nullptr);
    }
    ~BenchDevice()
    {
        // Released in reverse order of creation; the null check covers a constructor that stopped
        // early.
        for (IUnknown* object : std::initializer_list<IUnknown*>{m_probe, m_indices, m_vertices, m_declaration, device, m_d3d})
            if (object)
                object->Release();
    }
    void bind()
    {
        device->SetVertexDeclaration(m_declaration);
        device->SetStreamSource(0, m_vertices, 0, sizeof(Vertex));
        device->SetIndices(m_indices);
    }
    // Reading a pixel back waits for the GL work queued so far.
    void finish()
    {
        D3DLOCKED_RECT locked{};
        IDirect3DSurface9* target = nullptr;
        // GetRenderTarget adds a reference, which is released once the pixel has been read.
        device->GetRenderTarget(0, &target);
        const RECT one{0, 0, 1, 1};
        // Only the top-left pixel is locked, read-only, and its value is kept from being optimized
        // away.
        if (SUCCEEDED(target->LockRect(&locked, &one, D3DLOCK_READONLY))) {
            benchmark::DoNotOptimize(*static_cast<uint32_t*>(locked.pBits));
            target->UnlockRect();
        }
        target->Release();
    }

    IDirect3DDevice9* device = nullptr;

private:
    IDirect3D9* m_d3d = nullptr;
    IDirect3DVertexDeclaration9* m_declaration = nullptr;
    IDirect3DVertexBuffer9* m_vertices = nullptr;
    IDirect3DIndexBuffer9* m_indices = nullptr;
    IDirect3DSurface9* m_probe = nullptr;
};

// 100 draws of a small quad; with pass changes, each draw first changes the culling,
// blending and stencil states as a new render pass does.
void DrawCalls(benchmark::State& state, bool passChanges)
{
    BenchDevice d(64, 64);
    if (!d.device) {
        state.SkipWithError("no device");
        return;
    }
    d.bind();
    // A 4 x 4 viewport keeps the number of pixels filled per draw small, so the time measured is
    // mostly the cost of issuing each draw.
    const D3DVIEWPORT9 corner{0, 0, 4, 4, 0.0f, 1.0f};
    d.device->SetViewport(&corner);
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            if (passChanges) {
                // Culling flips on every draw, blending turns on every third and stencil every
                // fourth, so the states keep changing from one draw to the next.
                d.device->SetRenderState(D3DRS_CULLMODE, i % 2 ? D3DCULL_CW : D3DCULL_NONE);
                d.device->SetRenderState(D3DRS_ALPHABLENDENABLE, i % 3 == 0);
                d.device->SetRenderState(D3DRS_STENCILENABLE, i % 4 == 0);
            }
            // Four vertices and two triangles starting at index 0 draw the whole quad.
            d.device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2);
        }
        // The wait at the end of each iteration keeps the queued draws inside the timed loop.
        d.finish();
    }
    // Each iteration counts as 100 items, one per draw.
    state.SetItemsProcessed(state.iterations() * 100);
}

void BM_DrawCalls(benchmark::State& state)
{
    DrawCalls(state, false);
}
BENCHMARK(BM_DrawCalls)->Unit(benchmark::kMicrosecond);

void BM_DrawCallsWithPassChanges(benchmark::State& state)
{
    DrawCalls(state, true);
}
BENCHMARK(BM_DrawCallsWithPassChanges)->Unit(benchmark::kMicrosecond);

// One clear and one full-screen quad, as each post-processing stage draws.
void BM_FullScreenPass(benchmark::State& state)
{
    // The back buffer takes its width and height from the benchmark's arguments, 640 x 480 or 800
    // x 600.
    BenchDevice d(UINT(state.range(0)), UINT(state.range(1)));
    if (!d.device) {
        state.SkipWithError("no device");
        return;
    }
    d.bind();
    // With culling off, the quad draws whichever way its triangles wind.
    d.device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    for (auto _ : state) {
        // Colour, depth and stencil are cleared to 0, 1.0 and 0 on every frame, as a stage would
        // clear them.
        d.device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0);
        d.device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2);
        d.finish();
    }
}
BENCHMARK(BM_FullScreenPass)->Args({640, 480})->Args({800, 600})->Unit(benchmark::kMicrosecond);

}
