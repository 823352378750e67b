/*
 * A LineSurface tagged SURFACETYPE_LINELIST; the tag is all that sets it apart.
 */
#pragma once
#include "V3D_LineSurface.h"

namespace Vantor3D {

class LineList : public LineSurface {
public:
    LineList(const std::string& name, uint32_t numVertices, uint32_t numPrimitives)
        : LineSurface(name, numVertices, numPrimitives, SURFACETYPE_LINELIST) {}
};

}
