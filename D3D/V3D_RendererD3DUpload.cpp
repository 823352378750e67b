// RendererD3D: surfaces and sub-surfaces into device buffers and vertex declarations, and the buffers given back.

#include "V3D_RendererD3D.h"

#include "V3D_BufferManagerD3D.h"
#include "V3D_ExceptionBase.h"
#include "V3D_SubSurface.h"
#include "V3D_Surface.h"
#include "V3D_SurfaceD3D.h"

#include <list>
#include <utility>
#include <vector>

namespace Vantor3D {

namespace {
// Vertex numbers a 16-bit index can reach.
const uint32_t kMaxIndexedVertices = 65536;
}

namespace {
template <typename Buffer, typename Array> Buffer* Fill(Buffer* buffer, Array& array)
{
    buffer->markUsed();
    buffer->write(array.data(), array.getSize());
    return buffer;
}

struct Welded {
    IndexArray indices;
    VertexArray positions;
    NormalArray normals;
    TangentArray tangents;
    UVCoordArray uvs;
    BlendWeightArray weights[8];
    BlendIndexArray blendIndices[8];
    bool active = false;
};

// Gives every distinct (position index, texture index) pair its own vertex.
void Weld(Surface& surface, Welded& welded)
{
    IndexArray& indices = surface.getIndices();
    IndexArray& texIndices = surface.getTexIndices();
    if (texIndices.isEmpty())
        texIndices = indices;
    V3D_ASSERT(indices.getSize() == texIndices.getSize());
    V3D_ENFORCE(indices.getSize() == texIndices.getSize(), "Texture indices do not match the indices");
    const uint32_t numVertices = surface.getNumVertices();
    const uint32_t count = indices.getSize();
    std::vector<std::list<std::pair<uint16_t, uint32_t>>> lists(numVertices);
    for (uint32_t i = 0; i < count; ++i) {
        V3D_ENFORCE(indices[i] < numVertices, "Index beyond the surface's vertices");
        lists[indices[i]].push_front(std::make_pair(texIndices[i], i));
    }
    welded.indices = IndexArray(count);
    std::vector<std::pair<uint16_t, uint16_t>> vertices;  // (old vertex, texture index)
    for (uint32_t p = 0; p < numVertices; ++p) {
        auto& list = lists[p];
        while (!list.empty()) {
            const uint16_t t = list.front().first;
            V3D_ENFORCE(vertices.size() < kMaxIndexedVertices, "Welded surface has too many vertices for 16-bit indices");
            const uint16_t n = uint16_t(vertices.size());
            for (auto it = list.begin(); it != list.end();) {
                if (it->first == t) {
                    welded.indices[it->second] = n;
                    it = list.erase(it);
                } else {
                    ++it;
                }
            }
            vertices.push_back(std::make_pair(uint16_t(p), t));
        }
    }
    const uint32_t k = uint32_t(vertices.size());
    if (surface.hasVertices())
        welded.positions = VertexArray(k);
    if (surface.hasNormals())
        welded.normals = NormalArray(k);
    if (surface.hasTangents())
        welded.tangents = TangentArray(k);
    if (surface.hasUVCoords(0))
        welded.uvs = UVCoordArray(k);
    for (uint32_t c = 0; c < 8; ++c) {
        if (surface.hasBlendWeights(c))
            welded.weights[c] = BlendWeightArray(k);
        if (surface.hasBlendIndices(c))
            welded.blendIndices[c] = BlendIndexArray(k);
    }
    for (uint32_t n = 0; n < k; ++n) {
        const uint16_t p = vertices[n].first;
        const uint16_t t = vertices[n].second;
        if (surface.hasVertices())
            welded.positions[n] = surface.getVertices()[p];
        if (surface.hasNormals())
            welded.normals[n] = surface.getNormals()[p];
        if (surface.hasTangents())
            welded.tangents[n] = surface.getTangents()[p];
        if (surface.hasUVCoords(0)) {
            V3D_ENFORCE(t < surface.getUVCoords(0).getSize(), "Texture index beyond the texture coordinates");
            welded.uvs[n] = surface.getUVCoords(0)[t];
        }
        for (uint32_t c = 0; c < 8; ++c) {
            if (surface.hasBlendWeights(c))
                welded.weights[c][n] = surface.getBlendWeights(c)[p];
            if (surface.hasBlendIndices(c))
                welded.blendIndices[c][n] = surface.getBlendIndices(c)[p];
        }
    }
    welded.active = true;
    surface.setNumUsedVertices(k);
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

    Welded welded;
    if (surface.hasTexIndices()) {
        // Welding renumbers the vertices; arrays kept in the old numbering would no longer fit.
        if (surface.hasSubSurfaces())
            V3D_THROW(GeneralException, "Texture indices cannot be combined with sub-surfaces");
        for (uint32_t c = 1; c < 8; ++c)
            if (surface.hasUVCoords(c))
                V3D_THROW(GeneralException, "Texture indices cannot be combined with texture channels 1 to 7");
        Weld(surface, welded);
    } else {
        surface.setNumUsedVertices(surface.getNumVertices());
    }
    const uint32_t usedVertices = surface.getNumUsedVertices();
    V3D_ENFORCE(usedVertices <= kMaxIndexedVertices, "Surface has too many vertices for 16-bit indices");

    IndexArray& indices = welded.active ? welded.indices : surface.getIndices();
    VertexArray* positions = surface.hasVertices() ? (welded.active ? &welded.positions : &surface.getVertices()) : nullptr;
    NormalArray* normals = surface.hasNormals() ? (welded.active ? &welded.normals : &surface.getNormals()) : nullptr;
    TangentArray* tangents = surface.hasTangents() ? (welded.active ? &welded.tangents : &surface.getTangents()) : nullptr;
    BinormalArray* binormals = surface.hasBinormals() ? &surface.getBinormals() : nullptr;
    TransVertexArray* transformed = surface.hasTransVertices() ? &surface.getTransVertices() : nullptr;
    UVCoordArray* uvs[8];
    BlendWeightArray* weights[8];
    BlendIndexArray* blendIndices[8];
    for (uint32_t c = 0; c < 8; ++c) {
        uvs[c] = surface.hasUVCoords(c) ? ((c == 0 && welded.active) ? &welded.uvs : &surface.getUVCoords(c)) : nullptr;
        weights[c] = surface.hasBlendWeights(c) ? (welded.active ? &welded.weights[c] : &surface.getBlendWeights(c)) : nullptr;
        blendIndices[c] =
            surface.hasBlendIndices(c) ? (welded.active ? &welded.blendIndices[c] : &surface.getBlendIndices(c)) : nullptr;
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
