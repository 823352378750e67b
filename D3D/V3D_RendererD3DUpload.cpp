// RendererD3D: surfaces and sub-surfaces into device buffers and vertex declarations, and the buffers given back.

#include "V3D_RendererD3D.h"

#include "V3D_BufferManagerD3D.h"
#include "V3D_ExceptionBase.h"
#include "V3D_IndexFormat.h"
#include "V3D_SubSurface.h"
#include "V3D_Surface.h"
#include "V3D_SurfaceD3D.h"
#include "V3D_WeldSurface.h"

#include <vector>

namespace Vantor3D {

namespace {
template <typename Buffer, typename Array> Buffer* Fill(Buffer* buffer, Array& array)
{
    buffer->markUsed();
    buffer->write(array.data(), array.getSize());
    return buffer;
}

// Welding renumbers the vertices; arrays kept in the old numbering would no longer fit.
void RequireWeldable(Surface& surface)
{
    if (surface.hasSubSurfaces())
        V3D_THROW(GeneralException, "Texture indices cannot be combined with sub-surfaces");
    for (uint32_t c = 1; c < 8; ++c)
        if (surface.hasUVCoords(c))
            V3D_THROW(GeneralException, "Texture indices cannot be combined with texture channels 1 to 7");
}
}

void RendererD3D::uploadSurface(Surface& surface)
{
    if (surface.isUploaded())
        return;
    V3D_ENFORCE(surface.hasIndices(), "Surface must have indices");
    uint32_t weightChannels = 0;
    uint32_t indexChannels = 0;
    for (uint32_t c = 0; c < 8; ++c) {
        weightChannels += surface.hasBlendWeights(c) ? 1 : 0;
        indexChannels += surface.hasBlendIndices(c) ? 1 : 0;
    }

    const bool weld = surface.hasTexIndices();
    if (weld)
        RequireWeldable(surface);
    WeldedSurface welded = weld ? WeldSurface(surface) : WeldedSurface();
    surface.setNumUsedVertices(weld ? welded.vertexCount : surface.getNumVertices());
    const uint32_t usedVertices = surface.getNumUsedVertices();
    V3D_ENFORCE(usedVertices <= kMaxIndexedVertices, "Surface has too many vertices for 16-bit indices");

    IndexArray& indices = weld ? welded.indices : surface.getIndices();
    VertexArray* positions = surface.hasVertices() ? (weld ? &welded.positions : &surface.getVertices()) : nullptr;
    NormalArray* normals = surface.hasNormals() ? (weld ? &welded.normals : &surface.getNormals()) : nullptr;
    TangentArray* tangents = surface.hasTangents() ? (weld ? &welded.tangents : &surface.getTangents()) : nullptr;
    BinormalArray* binormals = surface.hasBinormals() ? &surface.getBinormals() : nullptr;
    TransVertexArray* transformed = surface.hasTransVertices() ? &surface.getTransVertices() : nullptr;
    UVCoordArray* uvs[8];
    BlendWeightArray* weights[8];
    BlendIndexArray* blendIndices[8];
    for (uint32_t c = 0; c < 8; ++c) {
        uvs[c] = surface.hasUVCoords(c) ? ((c == 0 && weld) ? &welded.uvCoords : &surface.getUVCoords(c)) : nullptr;
        weights[c] = surface.hasBlendWeights(c) ? (weld ? &welded.blendWeights[c] : &surface.getBlendWeights(c)) : nullptr;
        blendIndices[c] =
            surface.hasBlendIndices(c) ? (weld ? &welded.blendIndices[c] : &surface.getBlendIndices(c)) : nullptr;
    }

    SurfaceD3D* record = surfaceRecord(surface);
    record->m_staticIndices = Fill(m_bufferManager->getIndexBufferStatic(indices.getSize()), indices);

    UINT vertexSize = 0;
    if (positions) {
        if (positions->isDynamic()) {
            record->m_dynamicPositions = Fill(m_bufferManager->getVector3Buffer(positions->getSize()), *positions);
        } else {
            VertexArray& own = surface.getVertices();
            const uint32_t n = surface.getNumVertices();
            V3D_ENFORCE(2 * n <= kMaxIndexedVertices, "Shadow stream has too many vertices for 16-bit indices");
            std::vector<float> shadow(size_t(8) * n);
            for (uint32_t i = 0; i < n; ++i)
                for (int w = 0; w < 2; ++w) {
                    float* out = &shadow[(size_t(w) * n + i) * 4];
                    out[0] = own[i].x();
                    out[1] = own[i].y();
                    out[2] = own[i].z();
                    out[3] = w == 0 ? 1.0f : 0.0f;
                }
            record->m_positions = m_bufferManager->getVertexBufferStatic(UINT(shadow.size()));
            record->m_positions->markUsed();
            record->m_positions->write(shadow.data(), UINT(shadow.size()));
            vertexSize += 12;
        }
    }
    if (transformed) {
        V3D_ENFORCE(transformed->isStatic(), "Dynamic transformed vertices are not supported");
        vertexSize += 16;
    }
    if (normals) {
        if (normals->isDynamic())
            record->m_dynamicNormals = Fill(m_bufferManager->getNormalBuffer(normals->getSize()), *normals);
        else
            vertexSize += 12;
    }
    if (tangents) {
        if (tangents->isDynamic())
            record->m_dynamicTangents = Fill(m_bufferManager->getTangentBuffer(tangents->getSize()), *tangents);
        else
            vertexSize += 12;
    }
    if (binormals) {
        if (binormals->isDynamic())
            record->m_dynamicBinormals = Fill(m_bufferManager->getBinormalBuffer(binormals->getSize()), *binormals);
        else
            vertexSize += 12;
    }
    for (uint32_t c = 0; c < 8; ++c) {
        if (uvs[c]) {
            if (uvs[c]->isDynamic())
                record->m_dynamicUVCoords[c] = Fill(m_bufferManager->getTexCoord2Buffer(uvs[c]->getSize()), *uvs[c]);
            else
                vertexSize += 8;
        }
        if (weights[c]) {
            V3D_ENFORCE(weights[c]->isStatic(), "Only static blend weights supported");
            vertexSize += 4;
        }
        if (blendIndices[c]) {
            V3D_ENFORCE(blendIndices[c]->isStatic(), "Only static blend indices supported");
            vertexSize += 4;
        }
    }

    const bool staticPositions = positions && positions->isStatic();
    if (vertexSize != 0) {
        std::vector<float> stream;
        stream.reserve(size_t(vertexSize / 4) * usedVertices);
        for (uint32_t k = 0; k < usedVertices; ++k) {
            if (staticPositions) {
                const Vector3& p = (*positions)[k];
                stream.insert(stream.end(), {p.x(), p.y(), p.z()});
            }
            if (transformed) {
                const Vector4& p = (*transformed)[k];
                stream.insert(stream.end(), {p.x(), p.y(), p.z(), p.w()});
            }
            if (normals && normals->isStatic())
                stream.insert(stream.end(), {(*normals)[k].x(), (*normals)[k].y(), (*normals)[k].z()});
            if (tangents && tangents->isStatic())
                stream.insert(stream.end(), {(*tangents)[k].x(), (*tangents)[k].y(), (*tangents)[k].z()});
            if (binormals && binormals->isStatic())
                stream.insert(stream.end(), {(*binormals)[k].x(), (*binormals)[k].y(), (*binormals)[k].z()});
            for (uint32_t c = 0; c < 8; ++c)
                if (uvs[c] && uvs[c]->isStatic())
                    stream.insert(stream.end(), {(*uvs[c])[k].u(), (*uvs[c])[k].v()});
            // All weights, then all indices: the order of the declaration.
            for (uint32_t c = 0; c < 8; ++c)
                if (weights[c])
                    stream.push_back((*weights[c])[k]);
            for (uint32_t c = 0; c < 8; ++c)
                if (blendIndices[c])
                    stream.push_back((*blendIndices[c])[k]);
        }
        V3D_ENFORCE(stream.size() == size_t(vertexSize / 4) * usedVertices, "Surface arrays are shorter than its vertices");
        record->m_vertices = m_bufferManager->getVertexBufferStatic(UINT(stream.size()));
        record->m_vertices->markUsed();
        record->m_vertices->write(stream.data(), UINT(stream.size()));
        record->m_vertexStride = vertexSize;
    }

    std::vector<D3DVERTEXELEMENT9> elements;
    WORD offset = 0;
    auto add = [&](bool onStream0, WORD stream, D3DDECLTYPE type, D3DDECLUSAGE usage, BYTE usageIndex, WORD size) {
        elements.push_back({onStream0 ? WORD(0) : stream, onStream0 ? offset : WORD(0), type, D3DDECLMETHOD_DEFAULT,
                            usage, usageIndex});
        if (onStream0)
            offset = WORD(offset + size);
    };
    if (positions)
        add(positions->isStatic(), 1, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0, 12);
    else if (transformed)
        add(true, 0, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION, 0, 16);
    else
        V3D_THROW(GeneralException, "No vertices to upload");
    if (positions && transformed)
        add(true, 0, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION, 1, 16);
    if (normals)
        add(normals->isStatic(), 2, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0, 12);
    if (tangents)
        add(tangents->isStatic(), 3, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TANGENT, 0, 12);
    if (binormals)
        add(binormals->isStatic(), 4, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_BINORMAL, 0, 12);
    for (uint32_t c = 0; c < 8; ++c)
        if (uvs[c])
            add(uvs[c]->isStatic(), WORD(7 + c), D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, BYTE(c), 8);
    for (uint32_t j = 0; j < weightChannels; ++j)
        add(true, 0, D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_BLENDWEIGHT, BYTE(j), 4);
    for (uint32_t j = 0; j < indexChannels; ++j)
        add(true, 0, D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_BLENDINDICES, BYTE(j), 4);
    V3D_ASSERT(offset == vertexSize);
    elements.push_back(D3DDECL_END());
    V3D_ENFORCE(m_device->CreateVertexDeclaration(elements.data(), &record->m_vertexDecl),
                "Unable to create vertex declaration");
    surface.setUploaded(true);
}

void RendererD3D::uploadSubSurface(SubSurface& subSurface)
{
    if (subSurface.isUploaded())
        return;
    ReleaseSubSurfaceIndices(subSurface);
    IndexArray& indices = subSurface.getIndices();
    SubSurfaceIndicesD3D* record = new SubSurfaceIndicesD3D();
    if (indices.isDynamic())
        record->m_dynamic = Fill(m_bufferManager->getIndexBufferDynamic(indices.getSize()), indices);
    else
        record->m_static = Fill(m_bufferManager->getIndexBufferStatic(indices.getSize()), indices);
    subSurface.setRenderData(record);
    m_subSurfaces.insert(&subSurface);
    subSurface.setUploaded(true);
}

SurfaceD3D* RendererD3D::surfaceRecord(Surface& surface)
{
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
