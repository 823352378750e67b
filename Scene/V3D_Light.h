#pragma once
// Base of the light nodes: three colours and a shadows switch. Its shadow-volume list holds
// the volumes it lights, one per shadow-casting model of its scene.
#include "V3D_BoundingBox.h"
#include "V3D_Math.h"
#include "V3D_Node.h"

namespace Vantor3D {

class Light : public Node {
public:
    Light(Scene* scene, const std::string& name, NodeType type);
    Light(const Light& light);
    ~Light() override;

    void serialize(Serializer& serializer) override;
    void deserialize(Deserializer& deserializer) override;

    void setAmbientColor(float r, float g, float b, float a) { m_ambient = Color4(r, g, b, a); }
    void setAmbientColor(const Color4& color) { m_ambient = color; }
    void setDiffuseColor(float r, float g, float b, float a) { m_diffuse = Color4(r, g, b, a); }
    void setDiffuseColor(const Color4& color) { m_diffuse = color; }
    void setSpecularColor(float r, float g, float b, float a) { m_specular = Color4(r, g, b, a); }
    void setSpecularColor(const Color4& color) { m_specular = color; }
    Color4 getAmbientColor() const { return m_ambient; }
    Color4 getDiffuseColor() const { return m_diffuse; }
    Color4 getSpecularColor() const { return m_specular; }

    void enableShadows() { m_shadows = true; }
    // Volumes already made stay.
    void disableShadows() { m_shadows = false; }
    bool hasShadows() const { return m_shadows; }

    // One volume per shadow-casting model of the scene; earlier volumes of this light go.
    void findLightInteractions();
    void updateShadowVolumes();

protected:
    BoundingBox m_bounds;
    Color4 m_ambient;
    Color4 m_diffuse;
    Color4 m_specular;
    bool m_shadows;
};

}
