#pragma once
// The device's vertex and index buffers and vertex declarations.
#include "DeviceChild.h"
#include "GlFormats.h"

#include <memory>
#include <vector>

// A GL buffer with Direct3D's locks: a lock hands out memory of exactly the locked range,
// holding what the buffer holds there, and the unlock writes it into the buffer. The contents
// are kept on our side as well, so that a lock never reads back from GL.
class GlBuffer {
public:
    GlBuffer(UINT length, DWORD usage);
    ~GlBuffer();
    HRESULT lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT unlock();
    GLuint name() const { return m_name; }
    UINT length() const { return m_length; }

private:
    GLuint m_name = 0;
    UINT m_length;
    DWORD m_usage;
    bool m_locked = false;
    UINT m_lockOffset = 0;
    DWORD m_lockFlags = 0;
    std::vector<uint8_t> m_lockData;
    std::vector<uint8_t> m_contents;
};

class VertexBuffer : public DeviceChild<IDirect3DVertexBuffer9> {
public:
    VertexBuffer(Device& device, UINT length, DWORD usage);
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
    HRESULT Unlock() override;
    const GlBuffer& buffer() const { return *m_buffer; }

protected:
    ~VertexBuffer() override;

private:
    std::unique_ptr<GlBuffer> m_buffer;
};

class IndexBuffer : public DeviceChild<IDirect3DIndexBuffer9> {
public:
    IndexBuffer(Device& device, UINT length, DWORD usage, D3DFORMAT format);
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
    HRESULT Unlock() override;
    const GlBuffer& buffer() const { return *m_buffer; }
    UINT indexSize() const { return m_format == D3DFMT_INDEX32 ? 4 : 2; }

protected:
    ~IndexBuffer() override;

private:
    std::unique_ptr<GlBuffer> m_buffer;
    D3DFORMAT m_format;
};

class VertexDeclaration : public DeviceChild<IDirect3DVertexDeclaration9> {
public:
    VertexDeclaration(Device& device, std::vector<D3DVERTEXELEMENT9> elements)
        : DeviceChild(device), m_elements(std::move(elements)) {}
    const std::vector<D3DVERTEXELEMENT9>& elements() const { return m_elements; }

private:
    std::vector<D3DVERTEXELEMENT9> m_elements;
};
