/*
 * A LineSurface tagged SURFACETYPE_LINESTRIP; the tag is all that sets it apart.
 */
#pragma once
#include "V3D_LineSurface.h"

namespace Vantor3D {

class LineStrip : public LineSurface {
public:
    LineStrip(const std::string& name, uint32_t numVertices, uint32_t numPrimitives)
        : LineSurface(name, numVertices, numPrimitives, SURFACETYPE_LINESTRIP) {}
};

}
