#pragma once
// The Direct3D 9 device on one GL 4.5 core context.
//
// Drawing goes into the device's own framebuffer object, with glClipControl set to an
// upper-left origin and a 0 to 1 depth range: row 0 of every render target and texture is
// its top row, as Direct3D lays them out, so locked memory, texture coordinates and render
// textures need no flipping. Present blits the back buffer into the window.
//
// With the present-copy saving, a frame that starts with a clear of the whole back buffer is
// drawn in the window's own framebuffer instead (with a lower-left origin, which shows the
// same picture the right way up), so Present has nothing to copy. The picture comes back into
// the back buffer, and stays there until the next such clear, as soon as something needs it
// there: a draw that tests depth or stencil, a lock, a draw or Present with the saving off.
//
// Render and sampler states are kept as values and applied to GL at each draw. Sampler s is
// texture unit s with GL sampler object s. Vertex elements go to the attribute location of
// their (usage, usage index), see VertexInputLocation. A GL "front" face is a clockwise one.
#include "Buffers.h"
#include "DeviceChild.h"
#include "DeviceShaderSide.h"
#include "GlContext.h"
#include "Textures.h"
#include "WorkTimes.h"

#include <array>
#include <memory>

class Direct3D9;

class Device final : public IDirect3DDevice9 {
public:
    static constexpr UINT SAMPLERS = 16;
    static constexpr UINT STREAMS = D3D_MAX_STREAMS;

    // Null (and *result set) when the device cannot be made.
    static HRESULT Create(Direct3D9& d3d, HWND window, const D3DPRESENT_PARAMETERS& parameters,
                          IDirect3DDevice9** device);

    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;
    HRESULT Present(const RECT* source, const RECT* dest, HWND window, const RGNDATA* dirty) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT SetScissorRect(const RECT* rect) override;

    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override;
    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override;
    HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                               DWORD quality, BOOL lockable, IDirect3DSurface9** surface, HANDLE* shared) override;
    HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                      DWORD quality, BOOL discard, IDirect3DSurface9** surface,
                                      HANDLE* shared) override;

    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT SetTexture(DWORD sampler, IDirect3DBaseTexture9* texture) override;

    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                               HANDLE* shared) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer9** buffer, HANDLE* shared) override;
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                    IDirect3DVertexDeclaration9** declaration) override;
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minIndex, UINT numVertices,
                                 UINT startIndex, UINT primitiveCount) override;

    // The shader side handles these (DeviceShaderSide).
    HRESULT CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) override;
    HRESULT CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) override;
    HRESULT GetVertexShader(IDirect3DVertexShader9** shader) override;
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
    HRESULT GetPixelShader(IDirect3DPixelShader9** shader) override;
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
    HRESULT SetVertexShaderConstantB(UINT start, const BOOL* data, UINT count) override;
    HRESULT SetVertexShaderConstantI(UINT start, const int* data, UINT count) override;
    HRESULT SetVertexShaderConstantF(UINT start, const float* data, UINT count) override;
    HRESULT SetPixelShaderConstantB(UINT start, const BOOL* data, UINT count) override;
    HRESULT SetPixelShaderConstantI(UINT start, const int* data, UINT count) override;
    HRESULT SetPixelShaderConstantF(UINT start, const float* data, UINT count) override;

    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, HANDLE* shared) override;
    HRESULT CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DCubeTexture9** texture, HANDLE* shared) override;
    HRESULT CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage, D3DFORMAT format,
                                D3DPOOL pool, IDirect3DVolumeTexture9** texture, HANDLE* shared) override;

    // For the objects of the device and its shader side: every GL call goes through here first.
    void makeCurrent() { m_context->makeCurrent(); }

    // Direct3D puts pixel centres on integer coordinates, GL half a pixel further: adding
    // this offset times w to a clip position (x, y) puts a vertex where Direct3D would. The
    // shift is one subpixel short of half a pixel, so that an edge through pixel centres
    // covers them by Direct3D's top-left rule whatever GL's own tie rule is.
    void halfPixelOffset(float& x, float& y) const;
    DWORD renderState(D3DRENDERSTATETYPE state) const { return m_renderStates[state]; }

    // D3D9_SAVING_* bits. A picture in the window comes back when a draw or Present needs it.
    void setSavings(DWORD savings) { m_savings = savings; }
    DWORD savings() const { return m_savings; }
    WorkTimes& workTimes() { return m_workTimes; }
    // Vertex and index buffers count themselves in and out.
    void bufferMade() { ++m_liveBuffers; }
    void bufferGone() { --m_liveBuffers; }
    UINT liveBuffers() const { return m_liveBuffers; }
    // Before a surface is locked: the back buffer's picture may be in the window.
    void beforeLock(const Surface& surface);

private:
    Device(Direct3D9& d3d, std::unique_ptr<GlContext> context, HWND window);
    ~Device() override;
    bool initialize(const D3DPRESENT_PARAMETERS& parameters);

    HRESULT draw(D3DPRIMITIVETYPE type, UINT primitiveCount, bool indexed, INT baseVertex, UINT start);
    void clearArea(DWORD flags, DWORD count, const D3DRECT* rects, const RECT& area, bool inWindow);
    RECT clearBounds() const;
    bool coversBackBuffer(const RECT& area, DWORD count, const D3DRECT* rects) const;
    bool applyFramebuffer(bool toWindow);
    void setClipOrigin(GLenum origin);
    // The rows of the back buffer from the top are the window's from the bottom.
    GLint windowRow(LONG bottom) const { return GLint(m_backBuffer->height()) - GLint(bottom); }
    bool colourAddsNothing() const;
    D3D9_WORK drawKind() const;
    bool windowMatchesBackBuffer() const;
    bool drawsInWindow(bool needsDepthStencil);
    void moveBackBufferOutOfWindow();
    void copyBackBufferToWindow();
    void applyStates();
    void applySamplers();
    bool applyVertexInput();
    void useFixedProgram();
    void setFullViewport(const Surface& target);

    ULONG m_refs = 1;
    Direct3D9& m_d3d;
    std::unique_ptr<GlContext> m_context;
    HWND m_window;
    std::unique_ptr<DeviceShaderSide> m_shaders;

    GLuint m_framebuffer = 0;
    GLuint m_presentFramebuffer = 0;
    GLuint m_vertexArray = 0;
    GLuint m_fixedProgram = 0;
    GLint m_fixedOffsetLocation = -1;
    GLint m_fixedTextureLocation = -1;
    GLint m_fixedAlphaLocation = -1;
    std::array<GLuint, SAMPLERS> m_samplerObjects{};
    GLint m_maxVertexAttributes = 16;
    float m_centreShift = 0.5f;
    DWORD m_savings = D3D9_SAVINGS_ALL;
    WorkTimes m_workTimes;
    UINT m_liveBuffers = 0;
    // The window's colour channels are the back buffer's, and Present may leave it as drawn.
    bool m_windowLikeBackBuffer = false;
    bool m_windowHoldsBackBuffer = false;
    bool m_drawingToWindow = false;
    GLenum m_clipOrigin = GL_UPPER_LEFT;

    Surface* m_backBuffer = nullptr;
    Surface* m_autoDepthStencil = nullptr;
    Binding<Surface> m_renderTarget;
    Binding<Surface> m_depthStencil;
    Binding<VertexDeclaration> m_declaration;
    Binding<IndexBuffer> m_indices;
    struct Stream {
        Binding<VertexBuffer> buffer;
        UINT offset = 0;
        UINT stride = 0;
    };
    std::array<Stream, STREAMS> m_streams;
    std::array<Binding<TextureBinding>, SAMPLERS> m_textures;

    std::array<DWORD, D3DRS_COUNT_> m_renderStates{};
    std::array<std::array<DWORD, D3DSAMP_COUNT_>, SAMPLERS> m_samplerStates{};
    std::array<bool, SAMPLERS> m_samplerDirty{};
    // What the texture units hold; a deleted image may have left a unit empty.
    std::array<GLuint, SAMPLERS> m_boundTextures{};
    uint64_t m_boundDeletions = 0;
    struct Attachments {
        GLuint color = 0;
        UINT level = 0;
        UINT face = 0;
        GLuint depth = 0;
        uint64_t deletions = 0;
        bool operator==(const Attachments& o) const
        {
            return color == o.color && level == o.level && face == o.face && depth == o.depth &&
                   deletions == o.deletions;
        }
    };
    Attachments m_attached;
    bool m_complete = false;
    D3DVIEWPORT9 m_viewport{};
    RECT m_scissor{};
    bool m_inScene = false;
};

// (usage, usage index) to the vertex attribute location the shaders read it at; -1 for none.
int VertexInputLocation(BYTE usage, BYTE usageIndex);
