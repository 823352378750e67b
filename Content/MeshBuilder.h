#pragma once
// Closed meshes from parametric shapes: geodesic spheres shaped by a radius per direction,
// latitude-longitude spheres and tori shaped by a point per parameter pair. Each comes out
// with shared vertices and wound outward.
#include "V3D_Ptr.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Vantor3D {
class TriangleList;
}

namespace Content {

struct V3 {
    float x = 0, y = 0, z = 0;
};
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(V3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
float Dot(V3 a, V3 b);
V3 Cross(V3 a, V3 b);
float Length(V3 a);
V3 Normalized(V3 a);
// Turns v about the unit axis by the angle in radians.
V3 Rotate(V3 v, V3 axis, float angle);

struct Mesh {
    std::vector<V3> positions;
    std::vector<uint16_t> indices;
    void triangle(uint32_t a, uint32_t b, uint32_t c);
};

// The twelve corners of an icosahedron and its twenty face centres, as unit vectors.
std::vector<V3> IcosahedronCorners();
std::vector<V3> IcosahedronFaceCentres();

// Level n has 10 * 4^n + 2 vertices; radius(unit direction) places each one.
Mesh Geosphere(int level, const std::function<float(V3)>& radius);
// at(s, turn): s runs from one pole (0) to the other (1), turn once around (0 to 1).
Mesh LatLongSphere(int rings, int segments, const std::function<V3(float, float)>& at);
// at(u, v), both periodic over [0, 1).
Mesh Torus(int uSegments, int vSegments, const std::function<V3(float, float)>& at);

// Winds every triangle the other way when the mesh encloses negative volume.
void WindOutward(Mesh& mesh);

// A triangle list with indices and positions only: the engine derives the rest on loading.
Vantor3D::Ptr<Vantor3D::TriangleList> ToSurface(const std::string& name, const Mesh& mesh);

} // namespace Content
