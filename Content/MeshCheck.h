#pragma once
// What the shadow volumes and the effects need of a mesh: a closed triangle list with shared
// vertices, wound outward, within the 16-bit index range.
#include <string>

namespace Vantor3D {
class Surface;
}

namespace Content {

const unsigned MaxMeshVertices = 32767;

// Empty when the surface is fine, else what is wrong with it.
std::string CheckClosedMesh(Vantor3D::Surface& surface);

// Smallest and largest distance of a vertex from the surface's origin.
void VertexDistanceRange(Vantor3D::Surface& surface, float& nearest, float& farthest);

} // namespace Content
