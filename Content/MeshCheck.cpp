/*
 * Checks that a surface is a single closed triangle list that is wound outward, and measures how
 * far its vertices lie from the origin. CheckClosedMesh runs its tests in a fixed order and
 * returns a short reason at the first one that fails, or an empty string when all of them pass.
 * Later tests depend on earlier ones: the corner range check has to pass before any vertex lookup,
 * and the edge counts have to be complete before the open-edge scan. VertexDistanceRange only
 * reads vertex lengths and keeps the smallest and largest.
 */
#include "MeshCheck.h"

#include "V3D_Surface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

namespace Content {

std::string CheckClosedMesh(Vantor3D::Surface& surface)
{
    using namespace Vantor3D;
    if (surface.getSurfaceType() != SURFACETYPE_TRIANGLELIST)
        return "not a triangle list";
    if (surface.hasSubSurfaces())
        return "has sub-surfaces";
    if (!surface.hasVertices() || !surface.hasIndices())
        return "has no vertices or no indices";
    VertexArray& vertices = surface.getVertices();
    IndexArray& indices = surface.getIndices();
    const uint32_t count = vertices.getSize();
    // The limit keeps every vertex number within the uint16_t corners and edge keys used below.
    if (count == 0 || count > MaxMeshVertices)
        return "has " + std::to_string(count) + " vertices";
    // Only whole triangles are accepted, so t, t + 1 and t + 2 below always stay in range.
    if (indices.getSize() == 0 || indices.getSize() % 3 != 0)
        return "has " + std::to_string(indices.getSize()) + " indices";

    // Every directed edge once, and its reverse once: closed, two-manifold, consistently wound.
    std::map<std::pair<uint16_t, uint16_t>, int> edges;
    double volume = 0;
    for (uint32_t t = 0; t < indices.getSize(); t += 3) {
        const uint16_t corner[3] = {indices[t], indices[t + 1], indices[t + 2]};
        for (uint16_t c : corner)
            if (c >= count)
                return "indexes past its vertices";
        if (corner[0] == corner[1] || corner[1] == corner[2] || corner[0] == corner[2])
            return "has a degenerate triangle";
        // A directed edge that appears a second time means either two faces share an edge with the
        // same winding or more than two faces meet at that edge.
        for (int i = 0; i < 3; ++i)
            if (++edges[{corner[i], corner[(i + 1) % 3]}] > 1)
                return "uses an edge twice in one direction";
        const Vector3& a = vertices[corner[0]];
        const Vector3& b = vertices[corner[1]];
        const Vector3& c = vertices[corner[2]];
        const Vector3 n = (b - a).cross(c - a);
        if (n.length() <= 1e-6f)
            return "has a triangle without area";
        // a·(b×c) is six times the signed volume of the tetrahedron from the origin to the
        // triangle. Summed over a closed mesh, this gives six times the enclosed volume, which is
        // positive when the faces point outward.
        volume += double(a.dot(b.cross(c)));
    }
    // Duplicates were already rejected, so requiring each reverse edge means every edge joins
    // exactly two oppositely wound triangles.
    for (const auto& edge : edges)
        if (!edges.count({edge.first.second, edge.first.first}))
            return "is open along an edge";
    std::vector<bool> used(count, false);
    for (uint32_t i = 0; i < indices.getSize(); ++i)
        used[indices[i]] = true;
    if (std::find(used.begin(), used.end(), false) != used.end())
        return "has a vertex no triangle uses";
    // A zero total counts as inward too, since it encloses no volume.
    if (volume <= 0)
        return "is wound inward";
    return std::string();
}

void VertexDistanceRange(Vantor3D::Surface& surface, float& nearest, float& farthest)
{
    // With no vertices, nearest stays at 1e30 and farthest stays at 0.
    nearest = 1e30f;
    farthest = 0;
    Vantor3D::VertexArray& vertices = surface.getVertices();
    for (uint32_t i = 0; i < vertices.getSize(); ++i) {
        const float d = vertices[i].length();
        nearest = std::min(nearest, d);
        farthest = std::max(farthest, d);
    }
}

} // namespace Content
