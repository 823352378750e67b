#pragma once
// An undirected mesh edge with the triangles on either side. Equality and hash ignore the
// order of the two ends and the faces.
#include <cstdint>

namespace Vantor3D {

struct Edge {
    uint16_t a = 0;
    uint16_t b = 0;
    int32_t face0 = -1;
    int32_t face1 = -1;

    Edge() = default;
    Edge(uint16_t first, uint16_t second) : a(first), b(second) {}

    uint16_t minIndex() const { return a < b ? a : b; }
    uint16_t maxIndex() const { return a < b ? b : a; }
    uint32_t hash() const { return (uint32_t(minIndex()) * 4u) * uint32_t(maxIndex()); }
    bool operator==(const Edge& other) const
    {
        return (a == other.b && b == other.a) || (a == other.a && b == other.b);
    }
};

}
