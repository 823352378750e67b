/*
 * Builds closed triangle meshes for the engine. The three generators fill a Mesh with shared
 * positions and 16-bit indices through Mesh::triangle. Each then calls WindOutward, which flips
 * the whole mesh when its signed volume is negative. ToSurface copies a finished Mesh into an
 * engine triangle list, prepares it and throws if CheckClosedMesh reports a problem, so a mesh
 * must be watertight before conversion.
 */
#include "MeshBuilder.h"

#include "MeshCheck.h"

#include "V3D_ExceptionBase.h"
#include "V3D_Scene.h"
#include "V3D_TriangleList.h"

#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace Content {

float Dot(V3 a, V3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

V3 Cross(V3 a, V3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Length(V3 a)
{
    return std::sqrt(Dot(a, a));
}

V3 Normalized(V3 a)
{
    const float l = Length(a);
    // A zero-length vector comes back unchanged instead of dividing by zero.
    return l > 0 ? a * (1 / l) : a;
}

V3 Rotate(V3 v, V3 axis, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    // Rodrigues' rotation formula; the result is only a pure rotation when axis has unit length.
    return v * c + Cross(axis, v) * s + axis * (Dot(axis, v) * (1 - c));
}

void Mesh::triangle(uint32_t a, uint32_t b, uint32_t c)
{
    // Indices are stored as uint16_t, so the check throws before a larger index could be
    // truncated.
    V3D_ENFORCE(a <= MaxMeshVertices && b <= MaxMeshVertices && c <= MaxMeshVertices, "Mesh too large");
    indices.push_back(uint16_t(a));
    indices.push_back(uint16_t(b));
    indices.push_back(uint16_t(c));
}

namespace {

// Twenty triangles whose numbers index the corner order of IcosahedronCorners.
const int g_icosahedronFaces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                       {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                       {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                       {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};

}

std::vector<V3> IcosahedronCorners()
{
    // t is the golden ratio; the corners are the cyclic permutations of (±1, ±t, 0), then scaled
    // to unit length.
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<V3> corners = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                               {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (V3& c : corners)
        c = Normalized(c);
    return corners;
}

std::vector<V3> IcosahedronFaceCentres()
{
    const std::vector<V3> corners = IcosahedronCorners();
    std::vector<V3> centres;
    for (const auto& face : g_icosahedronFaces)
        centres.push_back(Normalized(corners[size_t(face[0])] + corners[size_t(face[1])] + corners[size_t(face[2])]));
    return centres;
}

Mesh Geosphere(int level, const std::function<float(V3)>& radius)
{
    std::vector<V3> directions = IcosahedronCorners();
    std::vector<std::array<uint32_t, 3>> faces;
    for (const auto& face : g_icosahedronFaces)
        faces.push_back({uint32_t(face[0]), uint32_t(face[1]), uint32_t(face[2])});
    for (int l = 0; l < level; ++l) {
        // Rebuilt for each level and keyed by the unordered edge, so two faces sharing an edge get
        // the same midpoint vertex; duplicated midpoints would leave cracks and fail the
        // closed-mesh check.
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> midpoints;
        auto midpoint = [&](uint32_t a, uint32_t b) {
            const auto key = std::make_pair(std::min(a, b), std::max(a, b));
            auto found = midpoints.find(key);
            if (found != midpoints.end())
                return found->second;
            // The midpoint is pushed back onto the unit sphere, so every entry stays a direction.
            directions.push_back(Normalized(directions[a] + directions[b]));
            const uint32_t index = uint32_t(directions.size() - 1);
            midpoints[key] = index;
            return index;
        };
        std::vector<std::array<uint32_t, 3>> finer;
        for (const auto& f : faces) {
            const uint32_t ab = midpoint(f[0], f[1]), bc = midpoint(f[1], f[2]), ca = midpoint(f[2], f[0]);
            // Each face becomes three corner triangles and a middle one, so faces quadruple per
            // level; level 1 has 80 faces and 12 + 30 edge midpoints = 42 vertices.
            finer.push_back({f[0], ab, ca});
            finer.push_back({f[1], bc, ab});
            finer.push_back({f[2], ca, bc});
            finer.push_back({ab, bc, ca});
        }
        faces.swap(finer);
    }
    Mesh mesh;
    for (const V3& d : directions)
        mesh.positions.push_back(d * radius(d));
    for (const auto& f : faces)
        mesh.triangle(f[0], f[1], f[2]);
    WindOutward(mesh);
    return mesh;
}

Mesh LatLongSphere(int rings, int segments, const std::function<V3(float, float)>& at)
{
    Mesh mesh;
    // Each pole is a single vertex, with rings - 1 inner rings of segments vertices between them;
    // rings = 4 and segments = 8 give 26 vertices.
    mesh.positions.push_back(at(0, 0));
    for (int r = 1; r < rings; ++r)
        for (int s = 0; s < segments; ++s)
            mesh.positions.push_back(at(float(r) / rings, float(s) / segments));
    mesh.positions.push_back(at(1, 0));
    const uint32_t last = uint32_t(mesh.positions.size() - 1);
    // The modulo wraps s = segments back to column 0, closing the seam without duplicate vertices;
    // r must be in 1 to rings - 1.
    auto vertex = [&](int r, int s) { return uint32_t(1 + (r - 1) * segments + (s % segments)); };
    for (int s = 0; s < segments; ++s) {
        // Triangle fans join each pole to its nearest ring.
        mesh.triangle(0, vertex(1, s + 1), vertex(1, s));
        mesh.triangle(last, vertex(rings - 1, s), vertex(rings - 1, s + 1));
    }
    for (int r = 1; r < rings - 1; ++r)
        for (int s = 0; s < segments; ++s) {
            // Each quad between neighbouring rings splits into two triangles.
            mesh.triangle(vertex(r, s), vertex(r, s + 1), vertex(r + 1, s + 1));
            mesh.triangle(vertex(r, s), vertex(r + 1, s + 1), vertex(r + 1, s));
        }
    WindOutward(mesh);
    return mesh;
}

Mesh Torus(int uSegments, int vSegments, const std::function<V3(float, float)>& at)
{
    Mesh mesh;
    for (int i = 0; i < uSegments; ++i)
        for (int j = 0; j < vSegments; ++j)
            mesh.positions.push_back(at(float(i) / uSegments, float(j) / vSegments));
    // Both indices wrap, so the last row and column join the first and the torus closes on itself.
    auto vertex = [&](int i, int j) { return uint32_t((i % uSegments) * vSegments + (j % vSegments)); };
    for (int i = 0; i < uSegments; ++i)
        for (int j = 0; j < vSegments; ++j) {
            mesh.triangle(vertex(i, j), vertex(i + 1, j), vertex(i + 1, j + 1));
            mesh.triangle(vertex(i, j), vertex(i + 1, j + 1), vertex(i, j + 1));
        }
    WindOutward(mesh);
    return mesh;
}

void WindOutward(Mesh& mesh)
{
    // For a closed mesh, the sum of a·(b×c) is six times the enclosed signed volume, so only its
    // sign decides the winding.
    double volume = 0;
    for (size_t t = 0; t < mesh.indices.size(); t += 3) {
        const V3 a = mesh.positions[mesh.indices[t]], b = mesh.positions[mesh.indices[t + 1]],
                 c = mesh.positions[mesh.indices[t + 2]];
        volume += Dot(a, Cross(b, c));
    }
    if (volume < 0)
        for (size_t t = 0; t < mesh.indices.size(); t += 3)
            std::swap(mesh.indices[t + 1], mesh.indices[t + 2]);
}

Vantor3D::Ptr<Vantor3D::TriangleList> ToSurface(const std::string& name, const Mesh& mesh)
{
    using namespace Vantor3D;
    Ptr<TriangleList> surface =
        CreateTriangleList(name, uint32_t(mesh.positions.size()), uint32_t(mesh.indices.size() / 3));
    surface->createArrays(SURFACEARRAY_INDICES | SURFACEARRAY_VERTICES);
    VertexArray& vertices = surface->getVertices();
    for (size_t i = 0; i < mesh.positions.size(); ++i)
        vertices[uint32_t(i)] = Vector3(mesh.positions[i].x, mesh.positions[i].y, mesh.positions[i].z);
    IndexArray& indices = surface->getIndices();
    for (size_t i = 0; i < mesh.indices.size(); ++i)
        indices[uint32_t(i)] = mesh.indices[i];
    surface->prepare();
    // The check runs on the prepared triangle list, and any reported problem throws with the
    // mesh's name.
    const std::string problem = CheckClosedMesh(*surface);
    if (!problem.empty())
        V3D_THROW(GeneralException, "The mesh " + name + " " + problem);
    return surface;
}

} // namespace Content
