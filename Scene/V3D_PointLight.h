/*
 * Adds a range and attenuation factors to Light, and overrides clone so that it copies itself.
 */
#pragma once
// A light at the node position, with range and attenuation.
#include "V3D_Light.h"

namespace Vantor3D {

class PointLight : public Light {
public:
    PointLight(Scene* scene, const std::string& name);
    // Lets derived light kinds reuse these fields under their own NodeType.
    PointLight(Scene* scene, const std::string& name, NodeType type);
    // Member-wise copy used by clone; Node's copy constructor resets the links and volumes.
    PointLight(const PointLight& light) = default;
    ~PointLight() override = default;

    void serialize(Serializer& serializer) override;
    void deserialize(Deserializer& deserializer) override;
    Ptr<Node> clone() override;

    // The setters store values as given, without range checks.
    void setRange(float range) { m_range = range; }
    float getRange() const { return m_range; }
    void setLinearAttenuation(float value) { m_linearAttenuation = value; }
    float getLinearAttenuation() const { return m_linearAttenuation; }
    void setSquaredAttenuation(float value) { m_squaredAttenuation = value; }
    float getSquaredAttenuation() const { return m_squaredAttenuation; }
    void setExponentialAttenuation(float value) { m_exponentialAttenuation = value; }
    float getExponentialAttenuation() const { return m_exponentialAttenuation; }

protected:
    float m_range;
    float m_linearAttenuation;
    float m_squaredAttenuation;
    float m_exponentialAttenuation;
};

}
