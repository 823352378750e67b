/*
 * Backs Direct3D vertex and index buffers with a GL buffer object plus a copy of its contents kept
 * in memory. A lock copies the range into a separate staging vector, and the unlock writes it back
 * into both the copy and GL. VertexBuffer and IndexBuffer each wrap one GlBuffer, make the
 * device's context current before every GL call, and report their creation and destruction to the
 * device.
 */
#include "Device.h"

#include <algorithm>

// The contents start zero-filled, so a range that was never written reads as zeros when locked.
GlBuffer::GlBuffer(UINT length, DWORD usage) : m_length(length), m_usage(usage), m_contents(length, 0)
{
    glCreateBuffers(1, &m_name);
    glNamedBufferData(m_name, length, nullptr, (usage & D3DUSAGE_DYNAMIC) ? GL_STREAM_DRAW : GL_STATIC_DRAW);
}

GlBuffer::~GlBuffer()
{
    glDeleteBuffers(1, &m_name);
}

HRESULT GlBuffer::lock(UINT offset, UINT size, void** data, DWORD flags)
{
    if (!data)
        return D3DERR_INVALIDCALL;
    *data = nullptr;
    // Only one lock at a time is allowed; a nested lock fails.
    if (m_locked)
        return D3DERR_INVALIDCALL;
    if (size == 0) {
        if (offset > m_length)
            return D3DERR_INVALIDCALL;
        // A size of 0 means up to the end; an offset equal to the length gives an empty range.
        size = m_length - offset;
    }
    // The sum is done in 64 bits so that a large offset plus size cannot wrap past the check.
    if (uint64_t(offset) + size > m_length)
        return D3DERR_INVALIDCALL;
    m_lockOffset = offset;
    m_lockFlags = flags;
    // Write-only or not, the bytes a caller leaves alone keep their contents; a discard
    // hands out fresh memory.
    if (flags & D3DLOCK_DISCARD)
        m_lockData.assign(size, 0);
    else
        m_lockData.assign(m_contents.begin() + offset, m_contents.begin() + offset + size);
    m_locked = true;
    *data = m_lockData.empty() ? nullptr : m_lockData.data();
    if (!*data) {
        static uint8_t empty;
        *data = &empty;
    }
    return D3D_OK;
}

HRESULT GlBuffer::unlock()
{
    if (!m_locked)
        return D3DERR_INVALIDCALL;
    m_locked = false;
    // A read-only lock writes nothing back.
    if (m_lockFlags & D3DLOCK_READONLY)
        return D3D_OK;
    // A discard gives the buffer fresh storage, so draws still reading the old one are not waited for.
    if (m_lockFlags & D3DLOCK_DISCARD)
        glNamedBufferData(m_name, m_length, nullptr,
                          (m_usage & D3DUSAGE_DYNAMIC) ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    if (!m_lockData.empty()) {
        // The copy is updated too, so the next lock sees these writes without reading from GL.
        std::copy(m_lockData.begin(), m_lockData.end(), m_contents.begin() + m_lockOffset);
        glNamedBufferSubData(m_name, m_lockOffset, GLsizeiptr(m_lockData.size()), m_lockData.data());
    }
    m_lockData.clear();
    m_lockData.shrink_to_fit();
    return D3D_OK;
}

VertexBuffer::VertexBuffer(Device& device, UINT length, DWORD usage) : DeviceChild(device)
{
    device.makeCurrent();
    m_buffer = std::make_unique<GlBuffer>(length, usage);
    // bufferMade and bufferGone keep the device's count of live buffers.
    device.bufferMade();
}

VertexBuffer::~VertexBuffer()
{
    // The context is made current here because m_buffer, whose destructor deletes the GL buffer,
    // is destroyed after this body.
    device().makeCurrent();
    device().bufferGone();
}

HRESULT VertexBuffer::Lock(UINT offset, UINT size, void** data, DWORD flags)
{
    device().makeCurrent();
    return m_buffer->lock(offset, size, data, flags);
}

HRESULT VertexBuffer::Unlock()
{
    device().makeCurrent();
    return m_buffer->unlock();
}

IndexBuffer::IndexBuffer(Device& device, UINT length, DWORD usage, D3DFORMAT format)
    : DeviceChild(device), m_format(format)
{
    device.makeCurrent();
    m_buffer = std::make_unique<GlBuffer>(length, usage);
    device.bufferMade();
}

IndexBuffer::~IndexBuffer()
{
    device().makeCurrent();
    device().bufferGone();
}

HRESULT IndexBuffer::Lock(UINT offset, UINT size, void** data, DWORD flags)
{
    device().makeCurrent();
    return m_buffer->lock(offset, size, data, flags);
}

HRESULT IndexBuffer::Unlock()
{
    device().makeCurrent();
    return m_buffer->unlock();
}
