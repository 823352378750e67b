// RendererD3D: a surface's streams and indices bound, and surfaces, sub-surfaces and shadow volumes drawn.

#include "V3D_RendererD3D.h"

#include "V3D_BufferManagerD3D.h"
#include "V3D_ExceptionBase.h"
#include "V3D_ShadowVolume.h"
#include "V3D_SubSurface.h"
#include "V3D_Surface.h"
#include "V3D_SurfaceD3D.h"

namespace Vantor3D {

// Binds each buffer the record holds to a fixed stream. Static interleaved vertices go to stream 0
// with the record's stride, positions to 1 (stride 12 is three floats, or 16 when transformed),
// normals to 2, tangents to 3 and binormals to 4. Diffuse and specular colors (4 bytes) go to 5
// and 6. Missing buffers are skipped, so those streams keep their earlier binding, and the
// declaration set last decides which streams the device reads.
void RendererD3D::setStreams(Surface& surface)
{
    SurfaceD3D* record = surfaceRecord(surface);
    if (record->m_vertices)
        V3D_ENFORCE(m_device->SetStreamSource(0, record->m_vertices->getInterface(), 0, record->m_vertexStride),
                    "Unable to set static vertices");
    if (record->m_dynamicPositions)
        V3D_ENFORCE(m_device->SetStreamSource(1, record->m_dynamicPositions->getInterface(), 0, 12),
                    "Unable to set dynamic positions");
    // Plain and transformed positions share stream 1; if a record held both, this later call would
    // replace the first binding.
    if (record->m_dynamicTransformedPositions)
        V3D_ENFORCE(m_device->SetStreamSource(1, record->m_dynamicTransformedPositions->getInterface(), 0, 16),
                    "Unable to set dynamic transformed positions");
    if (record->m_dynamicNormals)
        V3D_ENFORCE(m_device->SetStreamSource(2, record->m_dynamicNormals->getInterface(), 0, 12),
                    "Unable to set dynamic normals");
    if (record->m_dynamicTangents)
        V3D_ENFORCE(m_device->SetStreamSource(3, record->m_dynamicTangents->getInterface(), 0, 12),
                    "Unable to set dynamic tangents");
    if (record->m_dynamicBinormals)
        V3D_ENFORCE(m_device->SetStreamSource(4, record->m_dynamicBinormals->getInterface(), 0, 12),
                    "Unable to set dynamic binormals");
    if (record->m_dynamicDiffuseColors)
        V3D_ENFORCE(m_device->SetStreamSource(5, record->m_dynamicDiffuseColors->getInterface(), 0, 4),
                    "Unable to set dynamic diffuse colors");
    if (record->m_dynamicSpecularColors)
        V3D_ENFORCE(m_device->SetStreamSource(6, record->m_dynamicSpecularColors->getInterface(), 0, 4),
                    "Unable to set dynamic specular colors");
    // Channel c goes to stream 7 + c, so channel 3 lands on stream 10; the stride of 8 is two
    // floats.
    for (UINT c = 0; c < 8; ++c)
        if (record->m_dynamicUVCoords[c])
            V3D_ENFORCE(m_device->SetStreamSource(7 + c, record->m_dynamicUVCoords[c]->getInterface(), 0, 8),
                        "Unable to set dynamic texture coordinates");
    V3D_ENFORCE(m_device->SetVertexDeclaration(record->m_vertexDecl), "Unable to set direct3d vertex declaration");
}

// Binds only the record's static shadow stream (four floats per vertex, stride 16) to stream 1,
// together with the renderer's shared shadow declaration instead of the surface's own. m_positions
// is filled only when the surface's positions were static at upload; otherwise this throws.
void RendererD3D::setShadowStreams(Surface& surface)
{
    SurfaceD3D* record = surfaceRecord(surface);
    V3D_ENFORCE(record->m_positions != nullptr, "Surface has no shadow stream");
    V3D_ENFORCE(m_device->SetStreamSource(1, record->m_positions->getInterface(), 0, 16), "Unable to set positions");
    V3D_ENFORCE(m_device->SetVertexDeclaration(m_shadowDecl), "Unable to set shadow vertex declaration");
}

// A surface without a static index buffer leaves whatever indices the device already has bound.
void RendererD3D::setIndices(Surface& surface)
{
    SurfaceD3D* record = surfaceRecord(surface);
    if (record->m_staticIndices)
        V3D_ENFORCE(m_device->SetIndices(record->m_staticIndices->getInterface()), "Unable to set 16-bit indices");
}

void RendererD3D::setSubSurfaceIndices(SubSurface& subSurface)
{
    // A sub-surface that was never uploaded has no render data, and this throws.
    SubSurfaceIndicesD3D* record = GetSubSurfaceIndexBuffer(subSurface);
    V3D_ENFORCE(record != nullptr, "Surface indices upload error");
    // uploadSubSurface sets exactly one of the two buffers, choosing by whether the index array is
    // dynamic.
    IDirect3DIndexBuffer9* buffer = record->m_static ? record->m_static->getInterface() : record->m_dynamic->getInterface();
    V3D_ENFORCE(m_device->SetIndices(buffer), "Unable to set 16-bit indices");
}

// The primitive count comes from the index count n: n/3 for a triangle list, n-2 for a strip or
// fan, n/2 for a line list, n-1 for a line strip and n for points. For example, 12 indices make 4
// triangles as a list and 10 as a strip. Polygons are counted under polygonType, while lines and
// points go to their own counters. An unknown type throws.
void RendererD3D::drawIndexed(Surface& surface, IndexArray& indices, int32_t type, PolygonType polygonType)
{
    const UINT n = indices.getSize();
    if (n == 0)
        return;
    // A shadow draw spans the doubled stream from ShadowStream, where each vertex appears once
    // with w=1 and once with w=0, so 100 vertices give a range of 200. Other draws span the vertex
    // count left after welding.
    const UINT vertices = polygonType == POLYGONTYPE_SHADOW ? 2 * surface.getNumVertices() : surface.getNumUsedVertices();
    switch (type) {
    case 0:
        V3D_ENFORCE(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, vertices, 0, n / 3),
                    "Unable to draw indexed triangle list");
        addPolygons(polygonType, int32_t(n / 3));
        break;
    case 1:
        V3D_ENFORCE(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 0, vertices, 0, n - 2),
                    "Unable to draw indexed triangle strip");
        addPolygons(polygonType, int32_t(n - 2));
        break;
    case 2:
        V3D_ENFORCE(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLEFAN, 0, 0, vertices, 0, n - 2),
                    "Unable to draw indexed triangle fan");
        addPolygons(polygonType, int32_t(n - 2));
        break;
    case 3:
        V3D_ENFORCE(m_device->DrawIndexedPrimitive(D3DPT_LINELIST, 0, 0, vertices, 0, n / 2),
                    "Unable to draw indexed line list");
        addLines(int32_t(n / 2));
        break;
    case 4:
        V3D_ENFORCE(m_device->DrawIndexedPrimitive(D3DPT_LINESTRIP, 0, 0, vertices, 0, n - 1),
                    "Unable to draw indexed line strip");
        addLines(int32_t(n - 1));
        break;
    case 5:
        V3D_ENFORCE(m_device->DrawIndexedPrimitive(D3DPT_POINTLIST, 0, 0, vertices, 0, n),
                    "Unable to draw indexed point list");
        addPoints(int32_t(n));
        break;
    default:
        V3D_THROW(NotImplementedException, "Support for this surface type is not implemented");
    }
}

// The material and transforms are applied before the upload, which does nothing once the surface
// is already uploaded. A surface with sub-surfaces draws only through them. Otherwise it draws its
// own indices, or plain primitives starting at vertex 0.
void RendererD3D::drawSurface(Surface& surface)
{
    applyMaterial(surface.getMaterial().dumb());
    setTransformVariables();
    uploadSurface(surface);
    if (!surface.hasSubSurfaces()) {
        setStreams(surface);
        if (surface.hasIndices()) {
            setIndices(surface);
            drawIndexed(surface, surface.getIndices(), surface.getSurfaceType(), POLYGONTYPE_SURFACE);
        } else {
            const UINT n = surface.getNumPrimitives();
            // A count of zero skips the device call.
            if (n > 0)
                V3D_ENFORCE(m_device->DrawPrimitive(GetD3DPrimitiveType(surface.getSurfaceType()), 0, n),
                            "Unable to draw primitives");
        }
    }
    // Each sub-surface applies its own material and binds its own indices.
    for (auto it = surface.subSurfacesBegin(); it != surface.subSurfacesEnd(); ++it)
        renderSubSurface(**it);
}

// Sub-surfaces without indices draw nothing. The parent surface is uploaded as well, because its
// streams and vertex count are used with the sub-surface's index buffer.
void RendererD3D::renderSubSurface(SubSurface& subSurface)
{
    if (!subSurface.hasIndices())
        return;
    applyMaterial(subSurface.getMaterial().dumb());
    setTransformVariables();
    Surface& surface = *subSurface.getSurface();
    uploadSurface(surface);
    uploadSubSurface(subSurface);
    setStreams(surface);
    setSubSurfaceIndices(subSurface);
    drawIndexed(surface, subSurface.getIndices(), subSurface.getType(), POLYGONTYPE_SURFACE);
}

// Shadow sides are drawn without applying a material, using the shadow streams and the doubled
// vertex range. The volume is counted as an object even when it has no sides to draw.
void RendererD3D::renderShadowVolume(ShadowVolume* volume)
{
    SubSurface* sides = volume->getSubSurface();
    if (sides && sides->hasIndices()) {
        setTransformVariables();
        Surface& surface = *sides->getSurface();
        uploadSurface(surface);
        uploadSubSurface(*sides);
        setShadowStreams(surface);
        setSubSurfaceIndices(*sides);
        drawIndexed(surface, sides->getIndices(), sides->getType(), POLYGONTYPE_SHADOW);
    }
    addObjects(OBJECTTYPE_SHADOWVOLUME, 1);
}

}
