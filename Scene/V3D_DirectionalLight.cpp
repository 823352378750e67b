/*
 * Clones, writes and reads a directional light; the Light base's colours go first and the
 * DIRECTION value after them, in the same order both ways.
 */
#include "V3D_DirectionalLight.h"

#include "V3D_Log.h"
#include "V3D_Serialization.h"

namespace Vantor3D {

DirectionalLight::DirectionalLight(Scene* scene, const std::string& name)
    : Light(scene, name, NODETYPE_DIRECTIONALLIGHT)
{
}

Ptr<Node> DirectionalLight::clone()
{
    LogMessage("Cloning directional light: " + m_name);
    // The defaulted copy runs Light's copy constructor, which carries the three colours and the
    // shadow switch, then copies the direction.
    return Ptr<Node>(new DirectionalLight(*this));
}

void DirectionalLight::serialize(Serializer& serializer)
{
    LogMessage("Serializing directional light" + m_name);
    Light::serialize(serializer);
    serializer.writeValue("DIRECTION", m_direction);
}

void DirectionalLight::deserialize(Deserializer& deserializer)
{
    Light::deserialize(deserializer);
    deserializer.readValue("DIRECTION", m_direction);
}

}
