/*
 * Tests surface geometry on small hand-built meshes. MakeMesh fills the index and vertex arrays,
 * and prepare then derives vertex and face normals, cylindrical texture coordinates, tangents,
 * edges and bounding volumes. Each edge records the triangles on either side and feeds
 * computeSilhouette, which keeps the edges that lie between a face turned toward a light and one
 * turned away. One test rebuilds the edge list with the engine's HashSet to pin its order exactly.
 * The others cover array flags, counts, degenerate and empty meshes, explicit texture mappings and
 * debug line lists.
 */
#include "V3D_HashSet.h"
#include "V3D_LineList.h"
#include "V3D_SubSurface.h"
#include "V3D_TriangleList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

using namespace Vantor3D;

namespace {

// The vertex count is the number of positions and the triangle count is indices/3, with integer
// division dropping any leftover indices. Only the index and vertex arrays are created, so every
// other array is left for prepare or the test to make.
Ptr<TriangleList> MakeMesh(const std::vector<Vector3>& positions, const std::vector<uint16_t>& indices)
{
    Ptr<TriangleList> mesh(new TriangleList("mesh", uint32_t(positions.size()), uint32_t(indices.size() / 3)));
    mesh->createArrays(SURFACEARRAY_INDICES | SURFACEARRAY_VERTICES);
    // std::copy writes through the begin iterators, so the arrays must already be sized by the
    // constructor counts.
    std::copy(positions.begin(), positions.end(), mesh->verticesBegin());
    std::copy(indices.begin(), indices.end(), mesh->indicesBegin());
    return mesh;
}

// Corner k of the cube [-1, 1]^3 has x = +1 when bit 2 is set, y bit 1, z bit 0; every triangle
// winds counter-clockwise seen from outside.
Ptr<TriangleList> MakeCube()
{
    std::vector<Vector3> positions;
    // Example: k = 6, binary 110, gives (1, 1, -1).
    for (int k = 0; k < 8; ++k)
        positions.push_back(Vector3(k & 4 ? 1.f : -1.f, k & 2 ? 1.f : -1.f, k & 1 ? 1.f : -1.f));
    // Twelve triangles, two per face. For example, 2,0,1 and 2,1,3 use corners 0 to 3, which all
    // have bit 2 clear, so they lie on x = -1.
    return MakeMesh(positions, {2, 0, 1, 2, 1, 3, 5, 4, 6, 5, 6, 7, 1, 0, 4, 1, 4, 5,
                                6, 2, 3, 6, 3, 7, 4, 0, 2, 4, 2, 6, 3, 1, 5, 3, 5, 7});
}

// Triangles (0,1,2) and (2,1,3) sharing the edge 1-2; lifting vertex 3 folds them.
Ptr<TriangleList> MakeTwoTriangles(float lift = 0)
{
    // lift becomes the z of vertex 3; at zero both triangles lie in z = 0.
    return MakeMesh({Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(1, 1, lift)}, {0, 1, 2, 2, 1, 3});
}

void ExpectVector(const Vector3& actual, const Vector3& expected, float tolerance = 1e-6f)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.z(), expected.z(), tolerance);
}

// Reduces the edges to (a, b) pairs, so that comparisons also check each edge's direction.
std::vector<std::pair<int, int>> Ends(const std::vector<Edge>& edges)
{
    std::vector<std::pair<int, int>> ends;
    for (const Edge& e : edges)
        ends.push_back(std::make_pair(int(e.a), int(e.b)));
    return ends;
}

}

TEST(SurfaceType, NamesBothWays)
{
    const char* names[] = {"triangle_list", "triangle_strip", "triangle_fan", "line_list", "line_strip", "point_list"};
    // Both directions are checked for the six known types, whose enum order matches the order of
    // names.
    for (int type = 0; type < 6; ++type) {
        EXPECT_EQ(SurfaceTypeToString(SurfaceType(type)), names[type]);
        EXPECT_EQ(StringToSurfaceType(names[type]), type);
    }
    // Values outside the six known types give an empty string.
    EXPECT_EQ(SurfaceTypeToString(SurfaceType(6)), "");
    EXPECT_EQ(SurfaceTypeToString(SurfaceType(-1)), "");
    // A name in the wrong case, or an empty one, maps to 0, the same value as "triangle_list", so
    // a result of 0 does not prove the name matched.
    EXPECT_EQ(StringToSurfaceType("Triangle_List"), 0);
    EXPECT_EQ(StringToSurfaceType(""), 0);
    EXPECT_EQ(StringToSurfaceType("line_strip"), 4);
}

TEST(Surface, CreateArraysBuildsWhatTheFlagsName)
{
    // The flags are given as raw bits. 0x3 gives indices and vertices, and 0x80 gives UV set 0.
    // 0x4, 0x8, 0x10 and 0x200 give normals, tangents, binormals and transformed vertices. 0x20,
    // 0x40 and 0x100 add none of the arrays checked here.
    struct Case {
        uint32_t flags;
        bool indices, vertices, normals, tangents, binormals, uv0, transformed;
    } cases[] = {
        {0x3, true, true, false, false, false, false, false},
        {0x80, false, false, false, false, false, true, false},
        {0x20 | 0x40 | 0x100, false, false, false, false, false, false, false},
        {0x4 | 0x8 | 0x10 | 0x200, false, false, true, true, true, false, true},
    };
    for (const Case& c : cases) {
        TriangleList mesh("mesh", 5, 2);
        mesh.createArrays(c.flags);
        EXPECT_EQ(mesh.hasIndices(), c.indices) << c.flags;
        EXPECT_EQ(mesh.hasVertices(), c.vertices) << c.flags;
        EXPECT_EQ(mesh.hasNormals(), c.normals) << c.flags;
        EXPECT_EQ(mesh.hasTangents(), c.tangents) << c.flags;
        EXPECT_EQ(mesh.hasBinormals(), c.binormals) << c.flags;
        EXPECT_EQ(mesh.hasUVCoords(0), c.uv0) << c.flags;
        EXPECT_EQ(mesh.hasTransVertices(), c.transformed) << c.flags;
        if (c.indices) {
            // Two triangles give 3 × 2 = 6 indices. The UV and transformed arrays are sized by the
            // vertex count, 5.
            EXPECT_EQ(mesh.getIndices().getSize(), 6u);
        }
        if (c.uv0) {
            EXPECT_EQ(mesh.getNumUVCoords(0), 5u);
        }
        if (c.transformed) {
            EXPECT_EQ(mesh.getTransVertices().getSize(), 5u);
        }
    }
}

TEST(Surface, CountsArraysAndSubSurfaces)
{
    TriangleList mesh("mesh", 4, 2);
    // The counts come from the constructor alone: 2 triangles report 6 indices before any array
    // exists.
    EXPECT_EQ(mesh.getNumIndices(), 6u);
    EXPECT_EQ(mesh.getNumUsedVertices(), 4u);
    EXPECT_EQ(mesh.getNumPrimitives(), 2u);
    EXPECT_EQ(mesh.getResourceType(), RESOURCETYPE_SURFACE);
    // Getting an absent array throws NullPointerException rather than returning an empty one,
    // whatever the UV or blend slot number.
    EXPECT_THROW(mesh.getNormals(), NullPointerException);
    EXPECT_THROW(mesh.getUVCoords(7), NullPointerException);
    EXPECT_THROW(mesh.getBlendIndices(3), NullPointerException);

    mesh.createVertices();
    mesh.getVertices()[0] = Vector3(1, 2, 3);
    // setNumVertices changes only the count. The array stays at 4 until createVertices rebuilds it
    // at 9, which drops the earlier contents.
    mesh.setNumVertices(9);  // does not resize
    EXPECT_EQ(mesh.getVertices().getSize(), 4u);
    mesh.createVertices();  // replaces
    EXPECT_EQ(mesh.getVertices().getSize(), 9u);
    ExpectVector(mesh.getVertices()[0], Vector3());

    mesh.createTexIndices();
    mesh.clearTexIndices();
    EXPECT_FALSE(mesh.hasTexIndices());

    EXPECT_FALSE(mesh.hasSubSurfaces());
    // The sub-surface points back to its parent mesh and takes the parent's type. Its own index
    // array is absent until createIndices makes an empty one.
    SubSurface* sub = mesh.addSubSurface();
    EXPECT_TRUE(mesh.hasSubSurfaces());
    EXPECT_EQ(sub->getSurface(), &mesh);
    EXPECT_EQ(sub->getType(), SURFACETYPE_TRIANGLELIST);
    EXPECT_EQ(sub->getResourceType(), RESOURCETYPE_SUBSURFACE);
    EXPECT_EQ(sub->getName(), "");
    EXPECT_THROW(sub->getIndices(), NullPointerException);
    sub->createIndices();
    EXPECT_TRUE(sub->getIndices().isEmpty());

    LineList lines("lines", 4, 2);
    EXPECT_EQ(lines.getNumIndices(), 6u);
    EXPECT_EQ(lines.getNumPrimitives(), 2u);
    EXPECT_EQ(lines.getSurfaceType(), SURFACETYPE_LINELIST);
}

TEST(TriangleGeometry, SingleTriangle)
{
    Ptr<TriangleList> mesh = MakeMesh({Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0)}, {0, 1, 2});
    mesh->prepare();
    // The triangle 0,1,2 winds counter-clockwise in the xy plane, so every normal is +z.
    for (const Vector3& n : mesh->getNormals())
        ExpectVector(n, Vector3(0, 0, 1));
    ExpectVector(mesh->facesBegin()->faceNormal, Vector3(0, 0, 1));
    // A lone triangle has three edges, and face1 = -1 marks that each has no neighbour.
    ASSERT_EQ(mesh->edgesEnd() - mesh->edgesBegin(), 3);
    for (TriangleList::EdgeIterator e = mesh->edgesBegin(); e != mesh->edgesEnd(); ++e) {
        EXPECT_EQ(e->face0, 0);
        EXPECT_EQ(e->face1, -1);
    }
    // silhouette starts with two entries, so the checks also show that computeSilhouette clears it
    // before filling it.
    std::vector<Edge> silhouette(2);
    // With no shared edges nothing can qualify, whether the light is above, below or to one side.
    for (const Vector3& light : {Vector3(0, 0, 5), Vector3(0, 0, -5), Vector3(3, -2, 0.5f)}) {
        mesh->computeSilhouette(silhouette, light);
        EXPECT_TRUE(silhouette.empty());
    }
}

TEST(TriangleGeometry, TwoTrianglesShareOneEdge)
{
    Ptr<TriangleList> flat = MakeTwoTriangles();
    flat->prepare();
    for (const Vector3& n : flat->getNormals())
        ExpectVector(n, Vector3(0, 0, 1));
    // u runs with x across the box, v = atan2(y, 0) / 2pi is 0 or 0.25: the tangents are +x.
    const float expectedUV[4][2] = {{0, 0}, {1, 0}, {0, 0.25f}, {1, 0.25f}};
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(flat->getUVCoords(0)[i].u(), expectedUV[i][0]) << i;
        EXPECT_FLOAT_EQ(flat->getUVCoords(0)[i].v(), expectedUV[i][1]) << i;
        ExpectVector(flat->getTangents()[i], Vector3(1, 0, 0));
    }
    // Two triangles use 6 edges, one of them shared, which leaves 5 unique edges.
    ASSERT_EQ(flat->edgesEnd() - flat->edgesBegin(), 5);
    int shared = 0;
    for (TriangleList::EdgeIterator e = flat->edgesBegin(); e != flat->edgesEnd(); ++e) {
        if (e->face1 == -1)
            continue;
        ++shared;
        // The shared edge is stored as 1→2, the way triangle 0,1,2 walks it. Triangle 2,1,3 walks
        // the same edge the other way.
        EXPECT_EQ(e->a, 1);
        EXPECT_EQ(e->b, 2);
        EXPECT_EQ(e->face0, 0);
        EXPECT_EQ(e->face1, 1);
    }
    EXPECT_EQ(shared, 1);

    // Face 0 lies in z = 0 with normal +z; lifting vertex 3 tilts face 1 to (-1, -1, 1) / sqrt 3.
    Ptr<TriangleList> folded = MakeTwoTriangles(1);
    folded->prepare();
    // For face 1 (2,1,3), (v1 - v2) × (v3 - v2) = (1, -1, 0) × (1, 0, 1) = (-1, -1, 1), whose
    // length is √3.
    const float r = 1 / std::sqrt(3.f);
    TriangleList::FaceIterator faces = folded->facesBegin();
    ExpectVector(faces[1].faceNormal, Vector3(-r, -r, r));
    // Vertex 0 lies only on face 0 and vertex 3 only on face 1. Vertex 1 is shared, so its normal
    // is the renormalized sum of both unit face normals.
    ExpectVector(folded->getNormals()[0], Vector3(0, 0, 1));
    ExpectVector(folded->getNormals()[3], Vector3(-r, -r, r));
    ExpectVector(folded->getNormals()[1], (Vector3(0, 0, 1) + Vector3(-r, -r, r)).normalized());

    std::vector<Edge> silhouette;
    folded->computeSilhouette(silhouette, Vector3(0, 0, -1));  // only face 0 turns away
    // This light gives the shared edge as 1→2, and the light below gives 2→1. The edge's direction
    // depends on the light, while face0 and face1 keep the values from the build.
    EXPECT_EQ(Ends(silhouette), (std::vector<std::pair<int, int>>{{1, 2}}));
    EXPECT_TRUE(faces[0].facing);
    EXPECT_FALSE(faces[1].facing);
    folded->computeSilhouette(silhouette, Vector3(5, 5, 1));  // only face 1 turns away
    EXPECT_EQ(Ends(silhouette), (std::vector<std::pair<int, int>>{{2, 1}}));
    EXPECT_EQ(silhouette[0].face0, 0);
    EXPECT_EQ(silhouette[0].face1, 1);
    folded->computeSilhouette(silhouette, Vector3(0, 0, 1));  // both face the light
    EXPECT_TRUE(silhouette.empty());
}

TEST(TriangleGeometry, ClosedCube)
{
    Ptr<TriangleList> cube = MakeCube();
    cube->prepare();

    // The box comes from the corners. The sphere radius √3 is the distance from the centre to a
    // corner.
    BoundingBox box = cube->getBoundingBox();
    ExpectVector(box.getMin(), Vector3(-1, -1, -1));
    ExpectVector(box.getMax(), Vector3(1, 1, 1));
    EXPECT_FLOAT_EQ(cube->getBoundingSphere().getRadius(), std::sqrt(3.f));

    // Face normals are the outward axes; vertex normals point out of their corner.
    std::map<std::pair<int, int>, int> facesPerAxis;
    for (TriangleList::FaceIterator f = cube->facesBegin(); f != cube->facesEnd(); ++f) {
        const Vector3 n = f->faceNormal;
        EXPECT_FLOAT_EQ(n.length(), 1);
        // A face normal of the cube has exactly one component of ±1, which picks its axis.
        int axis = std::fabs(n.x()) == 1 ? 0 : std::fabs(n.y()) == 1 ? 1 : 2;
        ++facesPerAxis[std::make_pair(axis, n[axis] > 0 ? 1 : -1)];
    }
    // Six signed axes with two triangles each show that every face normal points outward.
    EXPECT_EQ(facesPerAxis.size(), 6u);
    for (const auto& count : facesPerAxis)
        EXPECT_EQ(count.second, 2);
    for (uint32_t i = 0; i < 8; ++i) {
        const Vector3 n = cube->getNormals()[i], p = cube->getVertices()[i];
        EXPECT_NEAR(n.length(), 1, 1e-6);
        for (int k = 0; k < 3; ++k)
            EXPECT_GT(n[k] * p[k], 0) << "vertex " << i << " axis " << k;
    }

    // Twelve cube edges and six diagonals, each between two triangles.
    ASSERT_EQ(cube->edgesEnd() - cube->edgesBegin(), 18);
    for (TriangleList::EdgeIterator e = cube->edgesBegin(); e != cube->edgesEnd(); ++e) {
        EXPECT_NE(e->face1, -1);
        EXPECT_NE(e->face0, e->face1);
    }

    // Cylindrical mapping from the box: u from x across its width, v from atan2(y, z).
    const float twoPi = 2 * 3.1415927f;
    for (uint32_t i = 0; i < 8; ++i) {
        const Vector3 p = cube->getVertices()[i];
        const TexCoord2 uv = cube->getUVCoords(0)[i];
        // The box runs from x = -1 to 1, so u is 0 or 1.
        EXPECT_FLOAT_EQ(uv.u(), p.x() > 0 ? 1.f : 0.f);
        EXPECT_FLOAT_EQ(uv.v(), std::atan2(p.y(), p.z()) / twoPi);
    }
    // Corner 0 is (-1,-1,-1), and atan2(-1,-1) = -3π/4 gives -0.375. Corner 3 is (-1,1,1), and
    // atan2(1,1) = π/4 gives 0.125.
    EXPECT_FLOAT_EQ(cube->getUVCoords(0)[0].v(), -0.375f);
    EXPECT_FLOAT_EQ(cube->getUVCoords(0)[3].v(), 0.125f);

    // Tangents come out unit length wherever the mapping gives them a direction.
    for (const Vector3& t : cube->getTangents()) {
        const float length = t.length();
        // A zero length is allowed where the mapping gives a corner no direction.
        EXPECT_TRUE(length == 0 || std::fabs(length - 1) < 1e-5f) << length;
    }
}

TEST(TriangleGeometry, CubeSilhouetteFromAboveIsTheTopLoop)
{
    Ptr<TriangleList> cube = MakeCube();
    cube->prepare();
    std::vector<Edge> silhouette;
    // Seen from high above, only the two top triangles face the light. Their shared diagonal lies
    // between two facing triangles, so only the four outer edges of the top remain.
    cube->computeSilhouette(silhouette, Vector3(0, 10, 0));
    ASSERT_EQ(silhouette.size(), 4u);
    // The top face's corners are 2, 3, 6, 7; each starts one edge and ends another.
    std::map<int, int> starts, ends;
    for (const Edge& e : silhouette) {
        EXPECT_EQ(cube->getVertices()[e.a].y(), 1);
        EXPECT_EQ(cube->getVertices()[e.b].y(), 1);
        ++starts[e.a];
        ++ends[e.b];
    }
    for (int corner : {2, 3, 6, 7}) {
        EXPECT_EQ(starts[corner], 1) << corner;
        EXPECT_EQ(ends[corner], 1) << corner;
    }
    // From inside, every face is turned the same way: no silhouette.
    cube->computeSilhouette(silhouette, Vector3(0, 0, 0));
    EXPECT_TRUE(silhouette.empty());
}

// The edge list holds the unique edges in the order of the engine's edge hash set with one
// bucket per index, each with its first triangle's corner order, its first triangle as face0
// and the last other triangle as face1.
TEST(TriangleGeometry, EdgeListFollowsTheEdgeHashSet)
{
    std::vector<Ptr<TriangleList>> meshes = {MakeCube(), MakeTwoTriangles(1)};
    // Three triangles on the edge 0-1, and one triangle twice.
    meshes.push_back(MakeMesh({Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, -1, 0),
                               Vector3(0, 0, 1)},
                              {0, 1, 2, 1, 0, 3, 0, 1, 4, 2, 3, 4, 0, 1, 2}));
    // A larger strip with many hash collisions.
    std::vector<Vector3> positions;
    std::vector<uint16_t> indices;
    // Vertex i sits at (i/2, i%2), and each triangle takes the last three vertices. That gives 298
    // triangles over 300 vertices, many of whose edges land in the same buckets.
    for (uint16_t i = 0; i < 300; ++i) {
        positions.push_back(Vector3(float(i / 2), float(i % 2), 0));
        if (i >= 2)
            for (uint16_t index : {uint16_t(i - 2), uint16_t(i - 1), i})
                indices.push_back(index);
    }
    meshes.push_back(MakeMesh(positions, indices));

    for (const Ptr<TriangleList>& mesh : meshes) {
        mesh->buildEdgeList();
        // One bucket per index. Inserting an edge that is already present returns the stored
        // element, whose face1 is overwritten, so it ends up holding the last triangle. The shared
        // 1-2 edge of the two-triangle mesh is walked in both directions, so for the counts above
        // to hold, edges must compare equal in either direction.
        HashSet<Edge> set(mesh->getNumIndices());
        const uint16_t* index = mesh->getIndexData();
        for (int32_t t = 0; t < int32_t(mesh->getNumTriangles()); ++t)
            for (int c = 0; c < 3; ++c) {
                // Edge c of triangle t runs from corner c to corner (c+1) mod 3. Triangle 0 of the
                // fan gives 0→1, 1→2 and 2→0.
                Edge edge(index[3 * t + c], index[3 * t + (c + 1) % 3]);
                edge.face0 = t;
                std::pair<HashSet<Edge>::Iterator, bool> inserted = set.insert(edge);
                if (!inserted.second)
                    inserted.first->face1 = t;
            }
        std::vector<Edge> expected;
        for (HashSet<Edge>::Iterator it = set.begin(); it != set.end(); ++it)
            expected.push_back(*it);
        ASSERT_EQ(size_t(mesh->edgesEnd() - mesh->edgesBegin()), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            const Edge& e = mesh->edgesBegin()[i];
            EXPECT_EQ(e.a, expected[i].a) << i;
            EXPECT_EQ(e.b, expected[i].b) << i;
            EXPECT_EQ(e.face0, expected[i].face0) << i;
            EXPECT_EQ(e.face1, expected[i].face1) << i;
        }
    }
    // On the edge 0-1 of the third mesh: triangle 0 brought it, triangle 4 was the last.
    const Ptr<TriangleList>& fan = meshes[2];
    for (TriangleList::EdgeIterator e = fan->edgesBegin(); e != fan->edgesEnd(); ++e)
        if (e->minIndex() == 0 && e->maxIndex() == 1) {
            EXPECT_EQ(e->a, 0);
            EXPECT_EQ(e->face0, 0);
            EXPECT_EQ(e->face1, 4);
        }
}

TEST(TriangleGeometry, DegenerateTrianglesAndUnusedVerticesStayFinite)
{
    // Triangle 1 has zero area; vertex 4 belongs to no triangle.
    Ptr<TriangleList> mesh = MakeMesh(
        {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(2, 2, 2), Vector3(5, 5, 5)}, {0, 1, 2, 3, 3, 3});
    mesh->prepare();
    // Triangle 3,3,3 has zero area and a zero face normal. Vertex 3 lies only on it and vertex 4
    // on no triangle, so both get zero normals.
    ExpectVector(mesh->getNormals()[3], Vector3());
    ExpectVector(mesh->getNormals()[4], Vector3());
    ExpectVector(mesh->facesBegin()[1].faceNormal, Vector3());
    // Every tangent component must be finite, with no NaN or infinity from the zero-area triangle.
    for (const Vector3& t : mesh->getTangents())
        for (float c : t)
            EXPECT_TRUE(std::isfinite(c));
}

TEST(TriangleGeometry, TangentsFollowTheTextureCoordinates)
{
    Ptr<TriangleList> mesh = MakeMesh({Vector3(0, 0, 0), Vector3(2, 0, 0), Vector3(0, 2, 0)}, {0, 1, 2});
    mesh->createNormals();
    mesh->createUVCoords(0);
    UVCoordArray& uv = mesh->getUVCoords(0);
    uv[0] = TexCoord2(0, 0);
    uv[1] = TexCoord2(1, 0);
    uv[2] = TexCoord2(0, 1);
    // u rises from 0 to 1 along the edge toward (2,0,0), so each tangent is +x.
    mesh->computeTangents();
    for (const Vector3& t : mesh->getTangents())
        ExpectVector(t, Vector3(1, 0, 0));

    // Through a texture-index array the corners take other coordinates: u now runs along y.
    mesh->createTexIndices();
    IndexArray& texIndices = mesh->getTexIndices();
    texIndices[0] = 0;
    texIndices[1] = 2;
    texIndices[2] = 1;
    mesh->computeTangents();
    for (const Vector3& t : mesh->getTangents())
        ExpectVector(t, Vector3(0, 1, 0));

    // An empty texture-index array falls back to the position corners.
    texIndices.clear();
    mesh->computeTangents();
    ExpectVector(mesh->getTangents()[0], Vector3(1, 0, 0));
}

TEST(TriangleGeometry, TextureMappings)
{
    // Cylindrical: (min.x, 0, 1) maps to (0, 0) and (max.x, 1, 0) to (1, 0.25) with unit scales.
    Ptr<TriangleList> mesh = MakeMesh({Vector3(-2, 0, 1), Vector3(3, 1, 0), Vector3(0, -1, 0)}, {0, 1, 2});
    mesh->computeBoundingBox();
    // Coordinates go into slot 2 only; slot 0 is never created.
    mesh->generateCylindricalTexCoords(2, 1, 1);
    EXPECT_FALSE(mesh->hasUVCoords(0));
    UVCoordArray& uv = mesh->getUVCoords(2);
    EXPECT_FLOAT_EQ(uv[0].u(), 0);
    EXPECT_FLOAT_EQ(uv[0].v(), 0);
    EXPECT_FLOAT_EQ(uv[1].u(), 1);
    EXPECT_FLOAT_EQ(uv[1].v(), 0.25f);
    // With scales 2 and 4, vertex 1 gets u = 1 × 2 = 2 and v = 0.25 × 4 = 1. Vertex 2, at x = 0,
    // gets u = (0 + 2)/5 × 2 = 0.8.
    mesh->generateCylindricalTexCoords(2, 2, 4);
    EXPECT_FLOAT_EQ(uv[1].u(), 2);
    EXPECT_FLOAT_EQ(uv[1].v(), 1);
    EXPECT_FLOAT_EQ(uv[2].u(), 0.8f);

    // Spherical: from the normals.
    mesh->createNormals();
    mesh->getNormals()[0] = Vector3(1, 0, 0);
    mesh->getNormals()[1] = Vector3(0, -1, 0);
    // The two checked rows fit u = (n.x + 1)/2 and v = (n.y + 1)/2 for each vertex normal n.
    mesh->generateSphereTexCoords(1);
    EXPECT_FLOAT_EQ(mesh->getUVCoords(1)[0].u(), 1);
    EXPECT_FLOAT_EQ(mesh->getUVCoords(1)[0].v(), 0.5f);
    EXPECT_FLOAT_EQ(mesh->getUVCoords(1)[1].u(), 0.5f);
    EXPECT_FLOAT_EQ(mesh->getUVCoords(1)[1].v(), 0);

    Ptr<TriangleList> bare = MakeMesh({Vector3(), Vector3(1, 0, 0), Vector3(0, 1, 0)}, {0, 1, 2});
    // Without a normal array the spherical mapping throws; it does not create normals itself.
    EXPECT_THROW(bare->generateSphereTexCoords(0), NullPointerException);
}

TEST(TriangleGeometry, PrepareKeepsWhatExists)
{
    Ptr<TriangleList> mesh = MakeTwoTriangles();
    // The UV coordinates and tangents exist before prepare, and prepare keeps them. Normals are
    // absent, so prepare creates those.
    mesh->createUVCoords(0);
    mesh->getUVCoords(0)[3] = TexCoord2(7, 8);
    mesh->createTangents();
    mesh->prepare();
    EXPECT_TRUE(mesh->hasNormals());
    EXPECT_FLOAT_EQ(mesh->getUVCoords(0)[3].u(), 7);
    EXPECT_FLOAT_EQ(mesh->getUVCoords(0)[3].v(), 8);
    // The tangents were created zeroed and stay zero, which shows prepare did not recompute them.
    ExpectVector(mesh->getTangents()[0], Vector3());

    // A second prepare grows the volumes from where they are and keeps the edge list.
    const int edges = int(mesh->edgesEnd() - mesh->edgesBegin());
    mesh->prepare();
    EXPECT_EQ(mesh->edgesEnd() - mesh->edgesBegin(), edges);
}

TEST(TriangleGeometry, EmptyMeshPreparesToNothing)
{
    TriangleList mesh("empty", 0, 0);
    // A mesh with no vertices and no triangles, whose arrays are still created.
    mesh.createArrays(SURFACEARRAY_INDICES | SURFACEARRAY_VERTICES);
    mesh.prepare();
    EXPECT_EQ(mesh.edgesBegin(), mesh.edgesEnd());
    EXPECT_EQ(mesh.facesBegin(), mesh.facesEnd());
    std::vector<Edge> silhouette;
    mesh.computeSilhouette(silhouette, Vector3(1, 1, 1));
    EXPECT_TRUE(silhouette.empty());
}

TEST(TriangleGeometry, DebugLines)
{
    Ptr<TriangleList> mesh = MakeTwoTriangles(1);
    mesh->prepare();
    // Each of the 4 vertices gives one line from its position to position plus normal. That is 8
    // line vertices, with vertex 3's line at slots 6 and 7.
    Ptr<LineList> normals = CreateDebugNormals(Ptr<Surface>(mesh));
    EXPECT_EQ(normals->getName(), "DebugNormals");
    EXPECT_EQ(normals->getNumVertices(), 8u);
    EXPECT_EQ(normals->getNumPrimitives(), 4u);
    // The debug lines are stored as vertex pairs without an index array.
    EXPECT_FALSE(normals->hasIndices());
    ExpectVector(normals->getVertices()[6], mesh->getVertices()[3]);
    ExpectVector(normals->getVertices()[7], mesh->getVertices()[3] + mesh->getNormals()[3]);
    Ptr<LineList> tangents = CreateDebugTangents(Ptr<Surface>(mesh));
    EXPECT_EQ(tangents->getName(), "DebugTangents");
    // Tangent lines use the same layout, so slot 1 ends vertex 0's line.
    ExpectVector(tangents->getVertices()[1], mesh->getVertices()[0] + mesh->getTangents()[0]);
}
