#include "V3D_TriangleList.h"
#include "V3D_HashSet.h"
#include "V3D_LineList.h"
#include "V3D_Serialization.h"

#include <cmath>

namespace Vantor3D {

uint16_t* TriangleList::getIndexData()
{
    V3D_ASSERT(m_indices);
    return getIndices().data();
}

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

void TriangleList::computeTangents()
{
    if (!hasTangents())
        createTangents();
    TangentArray& tangents = getTangents();
    tangents.resize(m_numVertices);

    const uint16_t* positionCorners = getIndexData();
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
    for (uint32_t i = 0; i < m_numVertices; ++i)
        uv[i] = TexCoord2(normals[i].x() * 0.5f + 0.5f, normals[i].y() * 0.5f + 0.5f);
}

void TriangleList::generateCylindricalTexCoords(uint32_t set, float uScale, float vScale)
{
    if (!hasUVCoords(set))
        createUVCoords(set);
    UVCoordArray& uv = getUVCoords(set);
    const Vector3& min = m_boundingBox.getMin();
    const float width = m_boundingBox.getMax().x() - min.x();
    V3D_ASSERT(width > 0.0f);
    const VertexArray& p = getVertices();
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

void TriangleList::buildEdgeList()
{
    // One bucket per index, so the set never grows; an empty mesh still needs one bucket.
    HashSet<Edge> edges(m_numIndices > 0 ? m_numIndices : 1);
    const uint16_t* index = m_numTriangles > 0 ? getIndexData() : nullptr;
    for (uint32_t t = 0; t < m_numTriangles; ++t, index += 3) {
        for (int c = 0; c < 3; ++c) {
            Edge edge(index[c], index[(c + 1) % 3]);
            edge.face0 = int32_t(t);
            std::pair<HashSet<Edge>::Iterator, bool> inserted = edges.insert(edge);
            if (!inserted.second)
                inserted.first->face1 = int32_t(t);
        }
    }
    m_edges.clear();
    m_edges.reserve(edges.size());
    for (HashSet<Edge>::Iterator it = edges.begin(); it != edges.end(); ++it)
        m_edges.push_back(*it);
}

void TriangleList::computeSilhouette(std::vector<Edge>& out, const Vector3& lightPosition)
{
    out.clear();
    out.reserve(m_numTriangles);
    const Vector3* p = getVertices().data();
    const uint16_t* index = getIndexData();
    for (uint32_t t = 0; t < m_numTriangles; ++t)
        m_faces[t].facing = m_faces[t].faceNormal.dot(p[index[3 * t]] - lightPosition) > 0;

    for (const Edge& e : m_edges) {
        if (e.face1 == -1)
            continue;
        const bool facing0 = m_faces[e.face0].facing;
        if (facing0 == m_faces[e.face1].facing)
            continue;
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
    if (m_edges.empty())
        buildEdgeList();
}

void TriangleList::deserializeWithScene(Scene* scene, Deserializer& deserializer)
{
    TriangleSurface::deserializeWithScene(scene, deserializer);
    m_numTriangles = m_numIndices / 3;
    prepare();
}

namespace {

Ptr<LineList> CreateDebugLines(Ptr<Surface> surface, const char* name, bool tangents)
{
    const uint32_t n = surface->getNumVertices();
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
