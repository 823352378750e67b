/*
 * A LineSurface created with SURFACETYPE_POINTLIST, passing the name and counts through unchanged.
 */
#pragma once
#include "V3D_LineSurface.h"

namespace Vantor3D {

class PointList : public LineSurface {
public:
    PointList(const std::string& name, uint32_t numVertices, uint32_t numPrimitives)
        : LineSurface(name, numVertices, numPrimitives, SURFACETYPE_POINTLIST) {}
};

}
