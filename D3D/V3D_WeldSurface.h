#pragma once
// Welding gives every distinct (position index, texture index) pair of a surface its own
// vertex, so that a surface whose texture coordinates have indices of their own can be drawn
// with one index list.
#include "V3D_DataArray.h"

#include <cstdint>

namespace Vantor3D {

class Surface;

// The welded vertices and indices; arrays the surface does not have stay empty.
struct WeldedSurface {
    uint32_t vertexCount = 0;
    IndexArray indices;
    VertexArray positions;
    NormalArray normals;
    TangentArray tangents;
    // Texture channel 0, read through the texture indices.
    UVCoordArray uvCoords;
    BlendWeightArray blendWeights[8];
    BlendIndexArray blendIndices[8];
};

// Needs the surface's texture-index array; an empty one first becomes a copy of the indices.
// Within one old vertex the texture indices are numbered latest use first.
WeldedSurface WeldSurface(Surface& surface);

}
