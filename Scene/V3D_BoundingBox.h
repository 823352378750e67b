#pragma once
// Axis-aligned box grown over a surface's positions. The default box is the origin, so a box
// grown from it always contains the origin.
#include "V3D_Math.h"

namespace Vantor3D {

class BoundingSphere;
class Deserializer;
class Serializer;

class BoundingBox {
public:
    BoundingBox() = default;

    const Vector3& getMin() const { return m_min; }
    const Vector3& getMax() const { return m_max; }
    void setMin(const Vector3& min) { m_min = min; }
    void setMax(const Vector3& max) { m_max = max; }

    void extend(const Vector3& point);
    // Corner k takes x from max when bit 2 of k is set, y when bit 1, z when bit 0.
    void getCorners(Vector3 corners[8]) const;
    // Touching counts as intersecting.
    bool intersectsSphere(const BoundingSphere& sphere) const;
    // Touching boxes overlap.
    bool overlaps(const BoundingBox& box) const;
    bool operator==(const BoundingBox& box) const;
    bool operator!=(const BoundingBox& box) const { return !(*this == box); }

    void serialize(Serializer& serializer) const;
    void deserialize(Deserializer& deserializer);

private:
    Vector3 m_min;
    Vector3 m_max;
};

}
