/*
 * A strip of n triangles needs n + 2 indices; for example, 3 triangles take 5 indices.
 */
#pragma once
#include "V3D_TriangleSurface.h"

namespace Vantor3D {

class TriangleStrip : public TriangleSurface {
public:
    TriangleStrip(const std::string& name, uint32_t numVertices, uint32_t numTriangles)
        : TriangleSurface(name, numVertices, numTriangles + 2, numTriangles, SURFACETYPE_TRIANGLESTRIP) {}
};

}
