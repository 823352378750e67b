/*
 * Keeps a triangle count beside the vertex and index counts that Surface holds; the count is given
 * at construction or set later, never derived from the indices, and is saved and loaded with the
 * Surface fields.
 */
#pragma once
// Base of the three triangle kinds: a surface with a triangle count.
#include "V3D_Surface.h"

namespace Vantor3D {

class TriangleSurface : public Surface {
public:
    TriangleSurface(const std::string& name, uint32_t numVertices, uint32_t numIndices, uint32_t numTriangles,
                    SurfaceType type)
        : Surface(name, numVertices, numIndices, type), m_numTriangles(numTriangles) {}

    uint32_t getNumTriangles() const { return m_numTriangles; }
    void setNumTriangles(uint32_t n) { m_numTriangles = n; }

    void serialize(Serializer& serializer) override;
    uint32_t getNumPrimitives() const override { return m_numTriangles; }
    void deserializeWithScene(Scene* scene, Deserializer& deserializer) override;

protected:
    uint32_t m_numTriangles;
};

}
