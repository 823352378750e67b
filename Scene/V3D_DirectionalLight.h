/*
 * A light node that adds one direction vector to Light and takes part in cloning and serialization
 * through the Node virtuals it overrides.
 */
#pragma once
#include "V3D_Light.h"

namespace Vantor3D {

class DirectionalLight : public Light {
public:
    DirectionalLight(Scene* scene, const std::string& name);
    DirectionalLight(const DirectionalLight& light) = default;
    ~DirectionalLight() override = default;

    void serialize(Serializer& serializer) override;
    void deserialize(Deserializer& deserializer) override;
    Ptr<Node> clone() override;

    void setDirection(float x, float y, float z) { m_direction = Vector3(x, y, z); }
    void setDirection(const Vector3& direction) { m_direction = direction; }
    Vector3 getDirection() const { return m_direction; }

private:
    Vector3 m_direction;
};

}
