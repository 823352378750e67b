/*
 * Keeps one pool of heap-allocated device buffers for each kind of index and vertex data, and owns
 * all of them until it is destroyed. Each getter runs find on its pool, which hands out the first
 * free buffer that is big enough or adds a new one. Callers mark buffers used and free but never
 * delete them, because the destructor deletes every buffer. forEachPool is the one list of pools
 * that the destructor and both counters walk, so a new pool must be added there as well as given a
 * getter.
 */
#include "V3D_BufferManagerD3D.h"

#include "V3D_DeletePointer.h"

#include <algorithm>

namespace Vantor3D {

namespace {

// Clears after deleting so the pool holds no dangling pointers.
template <typename Buffer> void DeleteAll(std::vector<Buffer*>& pool)
{
    std::for_each(pool.begin(), pool.end(), DeletePointer<Buffer>);
    pool.clear();
}

}

BufferManagerD3D::BufferManagerD3D(EngineBase* engine, UINT minimumSize) : m_engine(engine), m_minimumSize(minimumSize)
{
}

// A static template over Self, so the same list of pools serves both the const counters and the
// non-const destructor.
template <typename Self, typename Visit> void BufferManagerD3D::forEachPool(Self& self, Visit visit)
{
    visit(self.m_indexBuffersStatic);
    visit(self.m_indexBuffersDynamic);
    visit(self.m_vertexBuffersStatic);
    visit(self.m_positionBuffers);
    visit(self.m_vector4Buffers);
    visit(self.m_normalBuffers);
    visit(self.m_tangentBuffers);
    visit(self.m_binormalBuffers);
    visit(self.m_colorBuffers);
    visit(self.m_specularColorBuffers);
    visit(self.m_texCoord2Buffers);
    visit(self.m_texCoord3Buffers);
}

BufferManagerD3D::~BufferManagerD3D()
{
    forEachPool(*this, [](auto& pool) { DeleteAll(pool); });
}

UINT BufferManagerD3D::getBufferCount() const
{
    UINT count = 0;
    forEachPool(*this, [&](const auto& pool) { count += UINT(pool.size()); });
    return count;
}

UINT BufferManagerD3D::getUsedBufferCount() const
{
    UINT count = 0;
    forEachPool(*this, [&](const auto& pool) {
        // A buffer counts as used only once it is marked used. A buffer handed out but not yet
        // marked counts as free.
        count += UINT(std::count_if(pool.begin(), pool.end(), [](const auto* buffer) { return !buffer->isAvailable(); }));
    });
    return count;
}

// Any free buffer large enough serves: buffers are made at least the minimum size, so
// asking for the exact capacity would leave freed buffers unused and grow the pool.
template <typename Buffer> Buffer* BufferManagerD3D::find(std::vector<Buffer*>& pool, UINT count)
{
    // First fit in pool order, not best fit. find does not mark the buffer used, so two calls made
    // before markUsed can return the same buffer.
    for (Buffer* buffer : pool)
        if (buffer->isAvailable() && buffer->getSize() >= count)
            return buffer;
    // The new buffer is at least the minimum size. With a minimum of 1024, a count of 10 makes a
    // 1024-element buffer and a count of 5000 makes a 5000-element one.
    Buffer* buffer = new Buffer(std::max(count, m_minimumSize));
    pool.push_back(buffer);
    return buffer;
}

BufferManagerD3D::IndexBufferStatic* BufferManagerD3D::getIndexBufferStatic(UINT count)
{
    return find(m_indexBuffersStatic, count);
}

BufferManagerD3D::IndexBufferDynamic* BufferManagerD3D::getIndexBufferDynamic(UINT count)
{
    return find(m_indexBuffersDynamic, count);
}

BufferManagerD3D::VertexBufferStatic* BufferManagerD3D::getVertexBufferStatic(UINT count)
{
    return find(m_vertexBuffersStatic, count);
}

BufferManagerD3D::Vector3Buffer* BufferManagerD3D::getVector3Buffer(UINT count)
{
    return find(m_positionBuffers, count);
}

BufferManagerD3D::Vector4Buffer* BufferManagerD3D::getVector4Buffer(UINT count)
{
    return find(m_vector4Buffers, count);
}

BufferManagerD3D::Vector3Buffer* BufferManagerD3D::getNormalBuffer(UINT count)
{
    return find(m_normalBuffers, count);
}

BufferManagerD3D::Vector3Buffer* BufferManagerD3D::getTangentBuffer(UINT count)
{
    return find(m_tangentBuffers, count);
}

BufferManagerD3D::Vector3Buffer* BufferManagerD3D::getBinormalBuffer(UINT count)
{
    return find(m_binormalBuffers, count);
}

BufferManagerD3D::ColorBuffer* BufferManagerD3D::getColorBuffer(UINT count)
{
    return find(m_colorBuffers, count);
}

BufferManagerD3D::ColorBuffer* BufferManagerD3D::getSpecularColorBuffer(UINT count)
{
    return find(m_specularColorBuffers, count);
}

BufferManagerD3D::TexCoord2Buffer* BufferManagerD3D::getTexCoord2Buffer(UINT count)
{
    return find(m_texCoord2Buffers, count);
}

BufferManagerD3D::TexCoord3Buffer* BufferManagerD3D::getTexCoord3Buffer(UINT count)
{
    return find(m_texCoord3Buffers, count);
}

}
