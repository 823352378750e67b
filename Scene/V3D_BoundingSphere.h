#pragma once
// Sphere grown over a surface's positions around a fixed centre.
#include "V3D_Math.h"

namespace Vantor3D {

class Deserializer;
class Serializer;

class BoundingSphere {
public:
    BoundingSphere() : m_radius(0) {}

    const Vector3& getCenter() const { return m_center; }
    float getRadius() const { return m_radius; }
    void setCenter(const Vector3& center) { m_center = center; }
    void setRadius(float radius) { m_radius = radius; }

    // Grows the radius to reach the point; the centre stays.
    void extend(const Vector3& point);
    // Strict: a point at exactly the radius is outside, touching spheres do not intersect.
    bool containsPoint(const Vector3& point) const;
    bool intersects(const BoundingSphere& sphere) const;

    void serialize(Serializer& serializer) const;
    void deserialize(Deserializer& deserializer);

private:
    Vector3 m_center;
    float m_radius;
};

}
