/*
 * Each surface and sub-surface keeps its device buffers as render data attached to it.
 * GetSurfaceD3D creates the record on first access, and the release functions delete it and reset
 * the pointer, so the next access starts empty. Buffers belong to the buffer manager's pool:
 * freeing marks them free, and only the vertex declaration's reference is released here.
 */
#include "V3D_SurfaceD3D.h"

#include "V3D_SubSurface.h"
#include "V3D_Surface.h"

namespace Vantor3D {

SurfaceD3D::SurfaceD3D()
    : m_staticIndices(nullptr), m_vertices(nullptr), m_dynamicPositions(nullptr), m_positions(nullptr),
      m_dynamicTransformedPositions(nullptr), m_dynamicNormals(nullptr), m_dynamicTangents(nullptr),
      m_dynamicBinormals(nullptr), m_dynamicDiffuseColors(nullptr), m_dynamicSpecularColors(nullptr),
      m_vertexStride(0), m_vertexDecl(nullptr)
{
    for (auto& buffer : m_dynamicUVCoords)
        buffer = nullptr;
}

namespace {
template <typename Buffer> void Free(Buffer* buffer)
{
    // Null is skipped because most fields are set only for arrays the surface has.
    if (buffer)
        buffer->markFree();
}
}

SurfaceD3D::~SurfaceD3D()
{
    Free(m_staticIndices);
    Free(m_vertices);
    Free(m_dynamicPositions);
    Free(m_positions);
    Free(m_dynamicTransformedPositions);
    Free(m_dynamicNormals);
    Free(m_dynamicTangents);
    Free(m_dynamicBinormals);
    Free(m_dynamicDiffuseColors);
    Free(m_dynamicSpecularColors);
    for (auto* buffer : m_dynamicUVCoords)
        Free(buffer);
    if (m_vertexDecl)
        m_vertexDecl->Release();
}

SurfaceD3D* GetSurfaceD3D(Surface& surface)
{
    // The render data is taken to be a SurfaceD3D created here.
    SurfaceD3D* record = static_cast<SurfaceD3D*>(surface.getRenderData());
    if (!record) {
        record = new SurfaceD3D();
        surface.setRenderData(record);
    }
    return record;
}

void ReleaseSurfaceD3D(Surface& surface)
{
    // Deleting null does nothing; otherwise the destructor returns every buffer to the pool.
    delete static_cast<SurfaceD3D*>(surface.getRenderData());
    surface.setRenderData(nullptr);
}

SubSurfaceIndicesD3D* GetSubSurfaceIndexBuffer(SubSurface& subSurface)
{
    return static_cast<SubSurfaceIndicesD3D*>(subSurface.getRenderData());
}

void ReleaseSubSurfaceIndices(SubSurface& subSurface)
{
    SubSurfaceIndicesD3D* indices = GetSubSurfaceIndexBuffer(subSurface);
    if (indices) {
        Free(indices->m_static);
        Free(indices->m_dynamic);
        delete indices;
    }
    // The render data is reset even when there was no record.
    subSurface.setRenderData(nullptr);
}

}
