#pragma once
// Base of line and point surfaces. They keep no XML form of their own.
#include "V3D_Surface.h"

namespace Vantor3D {

class LineSurface : public Surface {
public:
    LineSurface(const std::string& name, uint32_t numVertices, uint32_t numPrimitives, SurfaceType type)
        : Surface(name, numVertices, 3 * numPrimitives, type), m_numPrimitives(numPrimitives) {}

    void serialize(Serializer&) override {}
    void deserialize(Deserializer&) override {}
    uint32_t getNumPrimitives() const override { return m_numPrimitives; }

protected:
    uint32_t m_numPrimitives;
};

}
