#pragma once
// The arrays a surface is uploaded from: its own, or the welded ones in their place.
#include "V3D_DataArray.h"

namespace Vantor3D {

class Surface;
struct WeldedSurface;

struct SurfaceArraysD3D {
    SurfaceArraysD3D() = default;
    // Welding replaces the indices, positions, normals, tangents, texture channel 0 and the
    // blend data; transformed positions, binormals and channels 1 to 7 stay the surface's.
    SurfaceArraysD3D(Surface& surface, WeldedSurface* welded);

    // Null where the surface has no such array.
    IndexArray* indices = nullptr;
    VertexArray* positions = nullptr;
    TransVertexArray* transformed = nullptr;
    NormalArray* normals = nullptr;
    TangentArray* tangents = nullptr;
    BinormalArray* binormals = nullptr;
    UVCoordArray* uvCoords[8] = {};
    BlendWeightArray* blendWeights[8] = {};
    BlendIndexArray* blendIndices[8] = {};
};

}
