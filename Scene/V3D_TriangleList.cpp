/*
 * Derives per-vertex and per-face data for an indexed triangle list and extracts silhouettes as
 * seen from a light. prepare runs the steps in dependency order: bounds first; then normals,
 * cylindrical texture coordinates for set 0 and tangents, each only when missing; then face
 * normals, and the edge list if it is empty. computeSilhouette reads the face normals and the
 * edges. Loading a list recomputes the triangle count from the index count and then calls prepare.
 */
#include "V3D_TriangleList.h"
#include "V3D_LineList.h"
#include "V3D_Serialization.h"

#include <cmath>

namespace Vantor3D {

uint16_t* TriangleList::getIndexData()
{
    V3D_ASSERT(m_indices);
    return getIndices().data();
}

// Each triangle's unit normal is added to its three vertices, and the sums are normalized, so
// every triangle weighs the same whatever its area. The winding order of a triangle's corners
// decides which way its normal points.
void TriangleList::computeNormals()
{
    if (!hasNormals())
        createNormals();
    NormalArray& normals = getNormals();
    normals.resize(m_numVertices);
    for (Vector3& n : normals)
        n = Vector3();

    const Vector3* p = getVertices().data();
    const uint16_t* index = getIndexData();
    const uint32_t numTriangles = m_numIndices / 3;
    for (uint32_t t = 0; t < numTriangles; ++t, index += 3) {
        const Vector3 n = (p[index[1]] - p[index[0]]).cross(p[index[2]] - p[index[0]]).normalized();
        normals[index[0]] += n;
        normals[index[1]] += n;
        normals[index[2]] += n;
    }
    for (uint32_t i = 0; i < m_numVertices; ++i)
        normals[i].normalize();
}

// For each position axis k, the three corners are points (p_k, u, v), and c is the normal of the
// plane through them. -c.y/c.x is dp_k/du, the rate at which axis k changes along u. The three
// slopes form the face tangent, which is summed per vertex and normalized. When c.x is 0, that
// axis's slope counts as 0.
void TriangleList::computeTangents()
{
    if (!hasTangents())
        createTangents();
    TangentArray& tangents = getTangents();
    tangents.resize(m_numVertices);

    const uint16_t* positionCorners = getIndexData();
    // Separate texture-coordinate indices are used when present, so a corner may take its uv from
    // a different element than its position.
    const uint16_t* texCorners =
        (hasTexIndices() && !getTexIndices().isEmpty()) ? getTexIndices().data() : positionCorners;

    const Vector3* p = getVertices().data();
    const Vector3* normals = getNormals().data();  // required, though not used
    (void)normals;
    const TexCoord2* uv = getUVCoords(0).data();
    V3D_ASSERT(p && "positions");
    V3D_ASSERT(normals && "normals");
    V3D_ASSERT(tangents.data() && "tangents");
    V3D_ASSERT(uv && "texCoords");

    for (Vector3& tangent : tangents)
        tangent = Vector3();

    for (uint32_t t = 0; t < m_numTriangles; ++t) {
        const uint16_t* i = positionCorners + 3 * t;
        const uint16_t* j = texCorners + 3 * t;
        const float du1 = uv[j[1]].u() - uv[j[0]].u(), dv1 = uv[j[1]].v() - uv[j[0]].v();
        const float du2 = uv[j[2]].u() - uv[j[0]].u(), dv2 = uv[j[2]].v() - uv[j[0]].v();
        float axis[3];
        for (int k = 0; k < 3; ++k) {
            const Vector3 e1(p[i[1]][k] - p[i[0]][k], du1, dv1);
            const Vector3 e2(p[i[2]][k] - p[i[0]][k], du2, dv2);
            const Vector3 c = e1.cross(e2);
            axis[k] = std::fabs(c.x()) > 0 ? -c.y() / c.x() : 0;
        }
        const Vector3 faceTangent = Vector3(axis[0], axis[1], axis[2]).normalized();
        *tangents.getData(i[0]) += faceTangent;
        *tangents.getData(i[1]) += faceTangent;
        *tangents.getData(i[2]) += faceTangent;
    }
    for (uint32_t v = 0; v < m_numVertices; ++v)
        tangents.getData(v)->normalize();
}

void TriangleList::generateSphereTexCoords(uint32_t set)
{
    if (!hasUVCoords(set))
        createUVCoords(set);
    UVCoordArray& uv = getUVCoords(set);
    const NormalArray& normals = getNormals();
    // Maps the normal's x and y from -1..1 to 0..1; for example, normal (1, 0, 0) gives (1, 0.5).
    // z is ignored.
    for (uint32_t i = 0; i < m_numVertices; ++i)
        uv[i] = TexCoord2(normals[i].x() * 0.5f + 0.5f, normals[i].y() * 0.5f + 0.5f);
}

void TriangleList::generateCylindricalTexCoords(uint32_t set, float uScale, float vScale)
{
    if (!hasUVCoords(set))
        createUVCoords(set);
    UVCoordArray& uv = getUVCoords(set);
    const Vector3& min = m_boundingBox.getMin();
    // Needs the bounding box to be computed already, as prepare does before calling this.
    const float width = m_boundingBox.getMax().x() - min.x();
    V3D_ASSERT(width > 0.0f);
    const VertexArray& p = getVertices();
    // u runs from 0 at the box's minimum x to uScale at its maximum. v is the angle around the x
    // axis, atan2(y, z) divided by 2π, so it lies in -vScale/2..vScale/2.
    for (uint32_t i = 0; i < m_numVertices; ++i)
        uv[i] = TexCoord2((p[i].x() - min.x()) * uScale / width,
                          vScale * std::atan2(p[i].y(), p[i].z()) / (2 * 3.1415927f));
}

void TriangleList::computeFaceNormals()
{
    m_faces.resize(m_numTriangles);
    const Vector3* p = getVertices().data();
    const uint16_t* index = getIndexData();
    for (uint32_t t = 0; t < m_numTriangles; ++t, index += 3)
        m_faces[t].faceNormal = (p[index[1]] - p[index[0]]).cross(p[index[2]] - p[index[0]]).normalized();
}

// The unique edges in the order of the engine's edge hash set with one bucket per index
// (buckets in order, insertion order within a bucket), found through an open-addressed table
// instead of the set's bucket lists: those cluster badly under the edge hash, and a large
// mesh would spend most of its loading time walking them. Fresh memory is costly to touch,
// so the table is reused for the bucket counts.
void TriangleList::buildEdgeList()
{
    m_edges.clear();
    if (m_numTriangles == 0)
        return;
    const uint16_t* index = getIndexData();
    const uint32_t numEdges = 3 * m_numTriangles;
    const uint32_t numBuckets = m_numIndices > 0 ? m_numIndices : 1;
    uint32_t bits = 1;
    // The table must hold all edges at a load factor of at most 0.8, and must also fit numBuckets
    // + 1 counters for the sort. For example, 2 triangles with 6 indices give 6 edges and 6
    // buckets, so bits ends at 3 and the table has 8 slots.
    while ((1u << bits) < numEdges + numEdges / 4 || (1u << bits) < numBuckets + 1)
        ++bits;
    const uint32_t EMPTY = 0xFFFFFFFFu;
    std::vector<uint32_t> table(size_t(1) << bits, EMPTY);
    std::vector<Edge> unique;
    unique.reserve(numEdges / 2 + 8);  // a closed mesh has every edge twice
    for (uint32_t t = 0; t < m_numTriangles; ++t, index += 3) {
        for (int c = 0; c < 3; ++c) {
            Edge edge(index[c], index[(c + 1) % 3]);
            // The key ignores edge direction, so a->b and b->a land in the same probe chain.
            // Multiplying by 2654435761 and keeping the top bits spreads the packed indices over
            // the table.
            const uint32_t key = (uint32_t(edge.minIndex()) << 16) | edge.maxIndex();
            uint32_t slot = (key * 2654435761u) >> (32 - bits);
            while (table[slot] != EMPTY && !(unique[table[slot]] == edge))
                slot = (slot + 1) & ((1u << bits) - 1);
            // The first triangle to use an edge is stored as face0. Each later triangle on that
            // edge overwrites face1, so when three or more triangles share an edge, only the last
            // one is kept.
            if (table[slot] == EMPTY) {
                edge.face0 = int32_t(t);
                table[slot] = uint32_t(unique.size());
                unique.push_back(edge);
            } else {
                unique[table[slot]].face1 = int32_t(t);
            }
        }
    }
    // A stable counting sort by bucket gives the set's iteration order.
    std::fill(table.begin(), table.begin() + numBuckets + 1, 0);
    for (const Edge& e : unique)
        ++table[e.hash() % numBuckets + 1];
    // Prefix sums turn the counts into each bucket's start offset; for example, counts 2, 0, 1
    // give offsets 0, 2, 2 and a total of 3.
    for (uint32_t b = 0; b < numBuckets; ++b)
        table[b + 1] += table[b];
    m_edges.resize(unique.size());
    // Each edge goes to its bucket's next free slot. Walking unique in order keeps insertion order
    // within a bucket.
    for (const Edge& e : unique)
        m_edges[table[e.hash() % numBuckets]++] = e;
}

void TriangleList::computeSilhouette(std::vector<Edge>& out, const Vector3& lightPosition)
{
    out.clear();
    out.reserve(m_numTriangles);
    const Vector3* p = getVertices().data();
    const uint16_t* index = getIndexData();
    // A face counts as facing when its normal points along the vector from the light to its first
    // corner, that is, away from the light. This needs computeFaceNormals to have run.
    for (uint32_t t = 0; t < m_numTriangles; ++t)
        m_faces[t].facing = m_faces[t].faceNormal.dot(p[index[3 * t]] - lightPosition) > 0;

    for (const Edge& e : m_edges) {
        // Edges used by a single triangle have no second face and are never output.
        if (e.face1 == -1)
            continue;
        const bool facing0 = m_faces[e.face0].facing;
        if (facing0 == m_faces[e.face1].facing)
            continue;
        // a->b follows face0's winding. The edge is kept as stored when face0 faces and reversed
        // when face1 does, so every output edge follows its facing triangle's winding.
        if (facing0) {
            out.push_back(e);
        } else {
            Edge flipped = e;
            flipped.a = e.b;
            flipped.b = e.a;
            out.push_back(flipped);
        }
    }
}

void TriangleList::computeBoundingBox()
{
    // Extends the current box without resetting it, so calling this again after vertices move can
    // only grow the box.
    for (const Vector3& p : getVertices())
        m_boundingBox.extend(p);
}

void TriangleList::computeBoundingSphere()
{
    for (const Vector3& p : getVertices())
        m_boundingSphere.extend(p);
}

void TriangleList::prepare()
{
    computeBoundingBox();
    computeBoundingSphere();
    if (!hasNormals())
        computeNormals();
    if (!hasUVCoords(0))
        generateCylindricalTexCoords(0, 1.0f, 1.0f);
    if (!hasTangents())
        computeTangents();
    computeFaceNormals();
    // The edge list is built only once; an existing list is kept even if the indices have changed.
    if (m_edges.empty())
        buildEdgeList();
}

void TriangleList::deserializeWithScene(Scene* scene, Deserializer& deserializer)
{
    TriangleSurface::deserializeWithScene(scene, deserializer);
    // Deserialized data gives only the index count, at three indices per triangle.
    m_numTriangles = m_numIndices / 3;
    prepare();
}

namespace {

Ptr<LineList> CreateDebugLines(Ptr<Surface> surface, const char* name, bool tangents)
{
    const uint32_t n = surface->getNumVertices();
    // 2n vertices make n lines. Vertex 2i is position i, and vertex 2i + 1 is that position plus
    // its normal or tangent, so each line is as long as that vector. The surface must already have
    // the normals or tangents.
    Ptr<LineList> lines(new LineList(name, 2 * n, n));
    lines->createVertices();
    VertexArray& out = lines->getVertices();
    const VertexArray& p = surface->getVertices();
    for (uint32_t i = 0; i < n; ++i) {
        out[2 * i] = p[i];
        out[2 * i + 1] = p[i] + (tangents ? *surface->getTangents().getData(i) : surface->getNormals()[i]);
    }
    return lines;
}

}

Ptr<LineList> CreateDebugNormals(Ptr<Surface> surface)
{
    return CreateDebugLines(surface, "DebugNormals", false);
}

Ptr<LineList> CreateDebugTangents(Ptr<Surface> surface)
{
    return CreateDebugLines(surface, "DebugTangents", true);
}

}
