/*
 * Grows, tests and saves spheres, writing the centre as a CENTER value and the radius as a RADIUS
 * attribute.
 */
#include "V3D_BoundingSphere.h"
#include "V3D_Serialization.h"

#include <cmath>

namespace Vantor3D {

void BoundingSphere::extend(const Vector3& point)
{
    const float d2 = (point - m_center).lengthSquared();
    // Squares are compared so sqrt runs only when the radius must grow; radius 2 and a squared
    // distance of 9 give radius 3.
    if (Square(m_radius) < d2)
        m_radius = std::sqrt(d2);
}

bool BoundingSphere::containsPoint(const Vector3& point) const
{
    return (point - m_center).length() < m_radius;
}

bool BoundingSphere::intersects(const BoundingSphere& sphere) const
{
    return (m_center - sphere.m_center).lengthSquared() < Square(m_radius + sphere.m_radius);
}

void BoundingSphere::serialize(Serializer& serializer) const
{
    serializer.writeValue("CENTER", m_center);
    serializer.setAttribute("RADIUS", m_radius);
}

void BoundingSphere::deserialize(Deserializer& deserializer)
{
    deserializer.readValue("CENTER", m_center);
    deserializer.getAttribute("RADIUS", m_radius);
}

}
