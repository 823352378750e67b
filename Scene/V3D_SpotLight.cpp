/*
 * Adds spot-specific state to the point light: construction with falloff and both angles at zero,
 * cloning through the defaulted copy constructor, and storage that writes or reads the point
 * light's attributes before the three spot attributes.
 */
#include "V3D_SpotLight.h"

#include "V3D_Log.h"
#include "V3D_Serialization.h"

namespace Vantor3D {

SpotLight::SpotLight(Scene* scene, const std::string& name)
    : PointLight(scene, name, NODETYPE_SPOTLIGHT), m_falloff(0), m_innerAngle(0), m_outerAngle(0)
{
}

Ptr<Node> SpotLight::clone()
{
    LogMessage("Cloning spotlight : " + m_name);
    // The clone carries over all three spot fields along with the point light's state.
    return Ptr<Node>(new SpotLight(*this));
}

void SpotLight::serialize(Serializer& serializer)
{
    LogMessage("Serializing spot light " + m_name);
    PointLight::serialize(serializer);
    serializer.setAttribute("SPOTFALLOFF", m_falloff);
    serializer.setAttribute("SPOTINNERANGLE", m_innerAngle);
    serializer.setAttribute("SPOTOUTERANGLE", m_outerAngle);
}

void SpotLight::deserialize(Deserializer& deserializer)
{
    PointLight::deserialize(deserializer);
    deserializer.getAttribute("SPOTFALLOFF", m_falloff);
    deserializer.getAttribute("SPOTINNERANGLE", m_innerAngle);
    deserializer.getAttribute("SPOTOUTERANGLE", m_outerAngle);
}

}
