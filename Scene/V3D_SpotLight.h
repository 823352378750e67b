/*
 * Declares a point light with a falloff and an inner and outer angle. It is created with the spot
 * light node type and all three values at zero, and the setters store their values without any
 * range check.
 */
#pragma once
#include "V3D_PointLight.h"

namespace Vantor3D {

class SpotLight : public PointLight {
public:
    SpotLight(Scene* scene, const std::string& name);
    SpotLight(const SpotLight& light) = default;
    ~SpotLight() override = default;

    void serialize(Serializer& serializer) override;
    void deserialize(Deserializer& deserializer) override;
    Ptr<Node> clone() override;

    void setFalloff(float falloff) { m_falloff = falloff; }
    float getFalloff() const { return m_falloff; }
    void setInnerAngle(float angle) { m_innerAngle = angle; }
    float getInnerAngle() const { return m_innerAngle; }
    void setOuterAngle(float angle) { m_outerAngle = angle; }
    float getOuterAngle() const { return m_outerAngle; }

private:
    float m_falloff;
    float m_innerAngle;
    float m_outerAngle;
};

}
