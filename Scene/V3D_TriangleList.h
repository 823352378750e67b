#pragma once
// The triangle list: smooth normals, tangents, texture-coordinate mappings, face normals, the
// unique edges with the triangles on either side, and silhouettes as seen from a light.
#include "V3D_TriangleSurface.h"

#include <vector>

namespace Vantor3D {

class LineList;

struct FaceInfo {
    bool facing = false;
    Vector3 faceNormal;
};

class TriangleList : public TriangleSurface {
public:
    typedef std::vector<FaceInfo>::iterator FaceIterator;
    typedef std::vector<Edge>::iterator EdgeIterator;

    TriangleList(const std::string& name, uint32_t numVertices, uint32_t numTriangles)
        : TriangleSurface(name, numVertices, 3 * numTriangles, numTriangles, SURFACETYPE_TRIANGLELIST) {}

    // Corner c of triangle t is element 3t + c.
    uint16_t* getIndexData();

    void computeNormals() override;
    void computeTangents() override;
    void generateSphereTexCoords(uint32_t set) override;
    void generateCylindricalTexCoords(uint32_t set, float uScale, float vScale) override;
    void computeSilhouette(std::vector<Edge>& out, const Vector3& lightPosition) override;
    void prepare() override;
    void computeBoundingSphere() override;
    void deserializeWithScene(Scene* scene, Deserializer& deserializer) override;

    void computeFaceNormals();
    void buildEdgeList();
    void computeBoundingBox();

    FaceIterator facesBegin() { return m_faces.begin(); }
    FaceIterator facesEnd() { return m_faces.end(); }
    EdgeIterator edgesBegin() { return m_edges.begin(); }
    EdgeIterator edgesEnd() { return m_edges.end(); }

private:
    std::vector<FaceInfo> m_faces;
    std::vector<Edge> m_edges;
};

// Line lists from each position along its normal or tangent, for looking at them.
Ptr<LineList> CreateDebugNormals(Ptr<Surface> surface);
Ptr<LineList> CreateDebugTangents(Ptr<Surface> surface);

}
