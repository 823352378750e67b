/*
 * Grows, compares and tests axis-aligned boxes, and saves them as MIN and MAX values.
 */
#include "V3D_BoundingBox.h"
#include "V3D_BoundingSphere.h"
#include "V3D_Serialization.h"

namespace Vantor3D {

void BoundingBox::extend(const Vector3& point)
{
    m_max = Vector3(FloatMax(point.x(), m_max.x()), FloatMax(point.y(), m_max.y()), FloatMax(point.z(), m_max.z()));
    m_min = Vector3(FloatMin(point.x(), m_min.x()), FloatMin(point.y(), m_min.y()), FloatMin(point.z(), m_min.z()));
}

void BoundingBox::getCorners(Vector3 corners[8]) const
{
    // Example: k=5, binary 101, gives (max.x, min.y, max.z).
    for (int k = 0; k < 8; ++k)
        corners[k] = Vector3((k & 4) ? m_max.x() : m_min.x(), (k & 2) ? m_max.y() : m_min.y(),
                             (k & 1) ? m_max.z() : m_min.z());
}

bool BoundingBox::intersectsSphere(const BoundingSphere& sphere) const
{
    // d sums the squared distance from the centre to the nearest point of the box; axes where the
    // centre lies between min and max add nothing.
    float d = 0;
    for (int k = 0; k < 3; ++k) {
        const float c = sphere.getCenter()[k];
        if (c < m_min[k])
            d += Square(c - m_min[k]);
        else if (c > m_max[k])
            d += Square(c - m_max[k]);
    }
    // Example: box [0,1] on each axis, centre (2,0.5,0.5), radius 1: d is 1 and 1 >= 1, so they
    // intersect.
    return Square(sphere.getRadius()) >= d;
}

bool BoundingBox::overlaps(const BoundingBox& box) const
{
    // Boxes are disjoint only when separated on some axis; x ranges [0,1] and [1,2] share x=1 and
    // count as overlapping.
    for (int k = 0; k < 3; ++k)
        if (box.m_max[k] < m_min[k] || box.m_min[k] > m_max[k])
            return false;
    return true;
}

bool BoundingBox::operator==(const BoundingBox& box) const
{
    for (int k = 0; k < 3; ++k)
        if (m_min[k] != box.m_min[k] || m_max[k] != box.m_max[k])
            return false;
    return true;
}

void BoundingBox::serialize(Serializer& serializer) const
{
    serializer.writeValue("MIN", m_min);
    serializer.writeValue("MAX", m_max);
}

void BoundingBox::deserialize(Deserializer& deserializer)
{
    deserializer.readValue("MIN", m_min);
    deserializer.readValue("MAX", m_max);
}

}
