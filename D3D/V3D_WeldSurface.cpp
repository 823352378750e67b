/*
 * Welds a surface whose positions and texture coordinates are indexed separately into one vertex
 * per distinct index pair. NumberUses groups each index position under its old vertex, numbers the
 * distinct texture indices of each old vertex in turn, and writes the new index list. MakeArrays
 * then sizes the output arrays that the surface has, and CopyVertex fills each new vertex from its
 * old vertex and its texture index.
 */
#include "V3D_WeldSurface.h"

#include "V3D_Assert.h"
#include "V3D_ExceptionBase.h"
#include "V3D_IndexFormat.h"
#include "V3D_Surface.h"

#include <list>
#include <utility>
#include <vector>

namespace Vantor3D {

namespace {
// An old vertex and the texture index it is used with.
typedef std::pair<uint16_t, uint16_t> VertexUse;

// Numbers every distinct use in order of the old vertices and writes the new indices.
std::vector<VertexUse> NumberUses(IndexArray& indices, IndexArray& texIndices, uint32_t numVertices,
                                  IndexArray& welded)
{
    const uint32_t count = indices.getSize();
    // Per old vertex: (texture index, index position), latest first.
    std::vector<std::list<std::pair<uint16_t, uint32_t>>> lists(numVertices);
    for (uint32_t i = 0; i < count; ++i) {
        // Each index is checked before it selects a list, so a bad index throws instead of
        // overrunning lists.
        V3D_ENFORCE(indices[i] < numVertices, "Index beyond the surface's vertices");
        lists[indices[i]].push_front(std::make_pair(texIndices[i], i));
    }
    welded = IndexArray(count);
    std::vector<VertexUse> vertices;
    for (uint32_t p = 0; p < numVertices; ++p) {
        auto& list = lists[p];
        // Example: indices 0,1,0 with texture indices 5,6,7 give old vertex 0 the list
        // (7,2),(5,0). Texture index 7 becomes new vertex 0 at position 2, 5 becomes new vertex 1
        // at position 0, and old vertex 1 with 6 becomes new vertex 2, so the new indices are
        // 1,2,0.
        while (!list.empty()) {
            const uint16_t t = list.front().first;
            // Checked before numbering, so every new number fits in 16-bit indices.
            V3D_ENFORCE(vertices.size() < kMaxIndexedVertices, "Welded surface has too many vertices for 16-bit indices");
            const uint16_t n = uint16_t(vertices.size());
            for (auto it = list.begin(); it != list.end();) {
                if (it->first == t) {
                    welded[it->second] = n;
                    it = list.erase(it);
                } else {
                    ++it;
                }
            }
            vertices.push_back(std::make_pair(uint16_t(p), t));
        }
    }
    return vertices;
}

void MakeArrays(Surface& surface, uint32_t k, WeldedSurface& welded)
{
    // Only arrays the surface has are sized, and only texture channel 0 is welded.
    if (surface.hasVertices())
        welded.positions = VertexArray(k);
    if (surface.hasNormals())
        welded.normals = NormalArray(k);
    if (surface.hasTangents())
        welded.tangents = TangentArray(k);
    if (surface.hasUVCoords(0))
        welded.uvCoords = UVCoordArray(k);
    for (uint32_t c = 0; c < 8; ++c) {
        if (surface.hasBlendWeights(c))
            welded.blendWeights[c] = BlendWeightArray(k);
        if (surface.hasBlendIndices(c))
            welded.blendIndices[c] = BlendIndexArray(k);
    }
}

// New vertex n takes everything of old vertex p but the texture coordinate, which is t's.
void CopyVertex(Surface& surface, uint32_t n, const VertexUse& use, WeldedSurface& welded)
{
    const uint16_t p = use.first;
    const uint16_t t = use.second;
    if (surface.hasVertices())
        welded.positions[n] = surface.getVertices()[p];
    if (surface.hasNormals())
        welded.normals[n] = surface.getNormals()[p];
    if (surface.hasTangents())
        welded.tangents[n] = surface.getTangents()[p];
    if (surface.hasUVCoords(0)) {
        // Texture indices are range-checked only here, and only when channel 0 exists.
        V3D_ENFORCE(t < surface.getUVCoords(0).getSize(), "Texture index beyond the texture coordinates");
        welded.uvCoords[n] = surface.getUVCoords(0)[t];
    }
    for (uint32_t c = 0; c < 8; ++c) {
        if (surface.hasBlendWeights(c))
            welded.blendWeights[c][n] = surface.getBlendWeights(c)[p];
        if (surface.hasBlendIndices(c))
            welded.blendIndices[c][n] = surface.getBlendIndices(c)[p];
    }
}
}

WeldedSurface WeldSurface(Surface& surface)
{
    IndexArray& indices = surface.getIndices();
    IndexArray& texIndices = surface.getTexIndices();
    // The copy is written into the surface's own texture-index array; each pair is then (p, p), so
    // each used old vertex yields one new vertex and unused ones are dropped.
    if (texIndices.isEmpty())
        texIndices = indices;
    V3D_ASSERT(indices.getSize() == texIndices.getSize());
    V3D_ENFORCE(indices.getSize() == texIndices.getSize(), "Texture indices do not match the indices");
    WeldedSurface welded;
    const std::vector<VertexUse> vertices = NumberUses(indices, texIndices, surface.getNumVertices(), welded.indices);
    welded.vertexCount = uint32_t(vertices.size());
    MakeArrays(surface, welded.vertexCount, welded);
    for (uint32_t n = 0; n < welded.vertexCount; ++n)
        CopyVertex(surface, n, vertices[n], welded);
    return welded;
}

}
