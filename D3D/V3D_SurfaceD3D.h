#pragma once
// The device buffers and vertex declaration of one uploaded surface, its renderer data.
#include "V3D_BufferManagerD3D.h"
#include "d3d9.h"

namespace Vantor3D {

class Surface;
class SubSurface;

struct SurfaceD3D {
    SurfaceD3D();
    SurfaceD3D(const SurfaceD3D&) = delete;
    SurfaceD3D& operator=(const SurfaceD3D&) = delete;
    // Gives every buffer back to the pool and releases the declaration.
    ~SurfaceD3D();

    BufferManagerD3D::IndexBufferStatic* m_staticIndices;
    BufferManagerD3D::VertexBufferStatic* m_vertices;
    BufferManagerD3D::Vector3Buffer* m_dynamicPositions;
    BufferManagerD3D::VertexBufferStatic* m_positions;
    BufferManagerD3D::Vector4Buffer* m_dynamicTransformedPositions;
    BufferManagerD3D::Vector3Buffer* m_dynamicNormals;
    BufferManagerD3D::Vector3Buffer* m_dynamicTangents;
    BufferManagerD3D::Vector3Buffer* m_dynamicBinormals;
    BufferManagerD3D::ColorBuffer* m_dynamicDiffuseColors;
    BufferManagerD3D::ColorBuffer* m_dynamicSpecularColors;
    BufferManagerD3D::TexCoord2Buffer* m_dynamicUVCoords[8];
    UINT m_vertexStride;
    IDirect3DVertexDeclaration9* m_vertexDecl;
};

SurfaceD3D* GetSurfaceD3D(Surface& surface);
void ReleaseSurfaceD3D(Surface& surface);

// A sub-surface's index buffer: static, or dynamic when its index array is.
struct SubSurfaceIndicesD3D {
    BufferManagerD3D::IndexBufferStatic* m_static = nullptr;
    BufferManagerD3D::IndexBufferDynamic* m_dynamic = nullptr;
};

SubSurfaceIndicesD3D* GetSubSurfaceIndexBuffer(SubSurface& subSurface);
void ReleaseSubSurfaceIndices(SubSurface& subSurface);

}
