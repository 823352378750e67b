/*
 * A fan of n triangles needs n + 2 indices; for example, 4 triangles take 6.
 */
#pragma once
#include "V3D_TriangleSurface.h"

namespace Vantor3D {

class TriangleFan : public TriangleSurface {
public:
    TriangleFan(const std::string& name, uint32_t numVertices, uint32_t numTriangles)
        : TriangleSurface(name, numVertices, numTriangles + 2, numTriangles, SURFACETYPE_TRIANGLEFAN) {}
};

}
