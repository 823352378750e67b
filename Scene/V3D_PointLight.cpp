/*
 * A point light with a range and three attenuation factors, written after whatever Light writes
 * and read back in the same order.
 */
#include "V3D_PointLight.h"

#include "V3D_Log.h"
#include "V3D_Serialization.h"

namespace Vantor3D {

// Delegates with NODETYPE_POINTLIGHT; the three-argument form lets derived lights pass their own
// type.
PointLight::PointLight(Scene* scene, const std::string& name) : PointLight(scene, name, NODETYPE_POINTLIGHT) {}

PointLight::PointLight(Scene* scene, const std::string& name, NodeType type)
    : Light(scene, name, type),
      m_range(1000.0f),
      m_linearAttenuation(1.0f),
      m_squaredAttenuation(0.0f),
      m_exponentialAttenuation(0.0f)
{
}

Ptr<Node> PointLight::clone()
{
    LogMessage("Cloning point light : " + m_name);
    // Uses the defaulted copy, so through Node's copy constructor the clone shares children,
    // lights and cameras and starts with no sibling links.
    return Ptr<Node>(new PointLight(*this));
}

void PointLight::serialize(Serializer& serializer)
{
    LogMessage("Serializing point light" + m_name);
    Light::serialize(serializer);
    serializer.writeValue("POSITION", m_position);
    serializer.setAttribute("RANGE", m_range);
    serializer.setAttribute("LINEAR_ATTENUATION", m_linearAttenuation);
    serializer.setAttribute("SQUARED_ATTENUATION", m_squaredAttenuation);
    serializer.setAttribute("EXPONENTIAL_ATTENUATION", m_exponentialAttenuation);
}

void PointLight::deserialize(Deserializer& deserializer)
{
    Light::deserialize(deserializer);
    deserializer.readValue("POSITION", m_position);
    deserializer.getAttribute("RANGE", m_range);
    deserializer.getAttribute("LINEAR_ATTENUATION", m_linearAttenuation);
    deserializer.getAttribute("SQUARED_ATTENUATION", m_squaredAttenuation);
    deserializer.getAttribute("EXPONENTIAL_ATTENUATION", m_exponentialAttenuation);
}

}
