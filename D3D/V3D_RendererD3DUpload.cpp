// RendererD3D: surfaces and sub-surfaces into device buffers and vertex declarations, and the buffers given back.

#include "V3D_RendererD3D.h"

#include "V3D_BufferManagerD3D.h"
#include "V3D_ExceptionBase.h"
#include "V3D_IndexFormat.h"
#include "V3D_SubSurface.h"
#include "V3D_Surface.h"
#include "V3D_SurfaceArraysD3D.h"
#include "V3D_SurfaceD3D.h"
#include "V3D_VertexLayoutD3D.h"
#include "V3D_WeldSurface.h"

#include <memory>
#include <vector>

namespace Vantor3D {

namespace {
// A buffer whose write fails goes back to the pool: no record holds it yet.
template <typename Buffer, typename Value> Buffer* Fill(Buffer* buffer, const Value* data, UINT count)
{
    buffer->markUsed();
    try {
        buffer->write(data, count);
    } catch (...) {
        buffer->markFree();
        throw;
    }
    // Once a record holds the buffer, the record's destructor frees it.
    return buffer;
}

// This overload takes the data pointer and element count from the array itself.
template <typename Buffer, typename Array> Buffer* Fill(Buffer* buffer, Array& array)
{
    return Fill(buffer, array.data(), array.getSize());
}

// The static buffer is sized by the float count: ShadowStream for 100 vertices gives 800 floats.
BufferManagerD3D::VertexBufferStatic* FillStatic(BufferManagerD3D& buffers, const std::vector<float>& floats)
{
    return Fill(buffers.getVertexBufferStatic(UINT(floats.size())), floats.data(), UINT(floats.size()));
}

template <typename Array> bool IsDynamic(const Array* array)
{
    // A null array counts as not dynamic.
    return array && array->isDynamic();
}

// Welding renumbers the vertices; arrays kept in the old numbering would no longer fit.
void RequireWeldable(Surface& surface)
{
    if (surface.hasSubSurfaces())
        V3D_THROW(GeneralException, "Texture indices cannot be combined with sub-surfaces");
    // Channel 0 is allowed because welding rewrites it together with the positions.
    for (uint32_t c = 1; c < 8; ++c)
        if (surface.hasUVCoords(c))
            V3D_THROW(GeneralException, "Texture indices cannot be combined with texture channels 1 to 7");
}

// The surface's own positions twice, (x, y, z, 1) and then (x, y, z, 0), for extruding shadow volumes.
std::vector<float> ShadowStream(Surface& surface)
{
    VertexArray& own = surface.getVertices();
    const uint32_t n = surface.getNumVertices();
    // The shadow draw spans 2n vertices, so the doubled count must still fit 16-bit indices.
    V3D_ENFORCE(2 * n <= kMaxIndexedVertices, "Shadow stream has too many vertices for 16-bit indices");
    std::vector<float> shadow(size_t(8) * n);
    for (uint32_t i = 0; i < n; ++i)
        for (int w = 0; w < 2; ++w) {
            // All w=1 copies come first, then all w=0 copies, so vertex i's second copy is vertex
            // i + n. With n = 3, vertex 1 fills floats 4 to 7 and 16 to 19.
            float* out = &shadow[(size_t(w) * n + i) * 4];
            out[0] = own[i].x();
            out[1] = own[i].y();
            out[2] = own[i].z();
            out[3] = w == 0 ? 1.0f : 0.0f;
        }
    return shadow;
}

// Each dynamic array into a ring buffer of its own stream.
void FillDynamicStreams(BufferManagerD3D& buffers, const SurfaceArraysD3D& arrays, SurfaceD3D& record)
{
    // Arrays that are missing or not dynamic get no buffer here, and their record fields stay
    // null.
    if (IsDynamic(arrays.positions))
        record.m_dynamicPositions = Fill(buffers.getVector3Buffer(arrays.positions->getSize()), *arrays.positions);
    if (IsDynamic(arrays.normals))
        record.m_dynamicNormals = Fill(buffers.getNormalBuffer(arrays.normals->getSize()), *arrays.normals);
    if (IsDynamic(arrays.tangents))
        record.m_dynamicTangents = Fill(buffers.getTangentBuffer(arrays.tangents->getSize()), *arrays.tangents);
    if (IsDynamic(arrays.binormals))
        record.m_dynamicBinormals = Fill(buffers.getBinormalBuffer(arrays.binormals->getSize()), *arrays.binormals);
    for (uint32_t c = 0; c < 8; ++c) {
        UVCoordArray* uvCoords = arrays.uvCoords[c];
        if (IsDynamic(uvCoords))
            record.m_dynamicUVCoords[c] = Fill(buffers.getTexCoord2Buffer(uvCoords->getSize()), *uvCoords);
    }
}
}

// The surface is marked uploaded only after every buffer is filled, so a failed attempt is retried
// from scratch on the next draw.
void RendererD3D::uploadSurface(Surface& surface)
{
    if (surface.isUploaded())
        return;
    V3D_ENFORCE(surface.hasIndices(), "Surface must have indices");
    const bool weld = surface.hasTexIndices();
    if (weld)
        RequireWeldable(surface);
    // welded must outlive arrays, which points into it for the welded arrays.
    WeldedSurface welded = weld ? WeldSurface(surface) : WeldedSurface();
    // Without welding every vertex counts as used; with welding, the welded vertex count does.
    surface.setNumUsedVertices(weld ? welded.vertexCount : surface.getNumVertices());
    const uint32_t usedVertices = surface.getNumUsedVertices();
    V3D_ENFORCE(usedVertices <= kMaxIndexedVertices, "Surface has too many vertices for 16-bit indices");

    const SurfaceArraysD3D arrays(surface, weld ? &welded : nullptr);
    // Taking the record registers the surface, so releaseAllBuffers can find it.
    SurfaceD3D* record = surfaceRecord(surface);
    try {
        fillSurfaceRecord(surface, arrays, record);
    } catch (...) {
        // What the attempt took goes back, so that the next one starts afresh.
        releaseSurfaceBuffers(surface);
        throw;
    }
    surface.setUploaded(true);
}

// Buffers are filled in order: static indices, the shadow stream, the dynamic streams, the packed
// static stream, and the declaration last. A throw at any step leaves a partial record, which
// uploadSurface releases.
void RendererD3D::fillSurfaceRecord(Surface& surface, const SurfaceArraysD3D& arrays, SurfaceD3D* record)
{
    record->m_staticIndices = Fill(m_bufferManager->getIndexBufferStatic(arrays.indices->getSize()), *arrays.indices);
    // The shadow stream is built from the surface's own vertices, even when welded positions are
    // used elsewhere.
    if (arrays.positions && arrays.positions->isStatic())
        record->m_positions = FillStatic(*m_bufferManager, ShadowStream(surface));
    const VertexLayoutD3D layout(arrays);
    FillDynamicStreams(*m_bufferManager, arrays, *record);
    // A stride of zero means there is no static interleaved data; m_vertices stays null and
    // setStreams leaves stream 0 alone.
    if (layout.getStride() != 0) {
        record->m_vertices = FillStatic(*m_bufferManager, layout.packStaticStream(surface.getNumUsedVertices()));
        record->m_vertexStride = layout.getStride();
    }
    const std::vector<D3DVERTEXELEMENT9> declaration = layout.getDeclaration();
    V3D_ENFORCE(m_device->CreateVertexDeclaration(declaration.data(), &record->m_vertexDecl),
                "Unable to create vertex declaration");
}

// Any earlier index record is released first. The new record is held by a unique_ptr, so it is
// deleted if Fill throws.
void RendererD3D::uploadSubSurface(SubSurface& subSurface)
{
    if (subSurface.isUploaded())
        return;
    ReleaseSubSurfaceIndices(subSurface);
    IndexArray& indices = subSurface.getIndices();
    std::unique_ptr<SubSurfaceIndicesD3D> record(new SubSurfaceIndicesD3D());
    if (indices.isDynamic())
        record->m_dynamic = Fill(m_bufferManager->getIndexBufferDynamic(indices.getSize()), indices);
    else
        record->m_static = Fill(m_bufferManager->getIndexBufferStatic(indices.getSize()), indices);
    // From here the sub-surface's render data owns the record, and ReleaseSubSurfaceIndices
    // deletes it.
    subSurface.setRenderData(record.release());
    m_subSurfaces.insert(&subSurface);
    subSurface.setUploaded(true);
}

SurfaceD3D* RendererD3D::surfaceRecord(Surface& surface)
{
    // The check comes before GetSurfaceD3D creates the record, so each surface is registered when
    // its record first appears.
    if (!surface.getRenderData())
        m_surfaces.insert(&surface);
    return GetSurfaceD3D(surface);
}

void RendererD3D::releaseSurfaceBuffers(Surface& surface)
{
    ReleaseSurfaceD3D(surface);
    m_surfaces.erase(&surface);
}

void RendererD3D::releaseSubSurfaceBuffers(SubSurface& subSurface)
{
    ReleaseSubSurfaceIndices(subSurface);
    m_subSurfaces.erase(&subSurface);
}

void RendererD3D::releaseAllBuffers()
{
    // Surfaces that outlive the renderer hold no buffers of a deleted pool; a later renderer uploads them anew.
    for (SubSurface* subSurface : m_subSurfaces) {
        // Clearing the flag makes the next draw upload the sub-surface again.
        ReleaseSubSurfaceIndices(*subSurface);
        subSurface->setUploaded(false);
    }
    m_subSurfaces.clear();
    for (Surface* surface : m_surfaces) {
        ReleaseSurfaceD3D(*surface);
        surface->setUploaded(false);
    }
    m_surfaces.clear();
}

}
