#pragma once
// The node that draws one surface and may cast stencil shadows. Its shadow-volume list holds
// the volumes it casts, one per shadow-enabled light.
#include "V3D_Node.h"
#include "V3D_Surface.h"

namespace Vantor3D {

class Model : public Node {
public:
    Model(Scene* scene, const std::string& name);
    // Shares the surface; casts no volumes of its own yet.
    Model(const Model& model);
    ~Model() override;

    void serialize(Serializer& serializer) override;
    void deserialize(Deserializer& deserializer) override;
    void render() override;
    Ptr<Node> clone() override;

    void setSurface(Ptr<Surface> surface) { m_surface = surface; }
    Ptr<Surface> getSurface() const { return m_surface; }
    bool hasSurface() const { return !!m_surface; }

    void setRenderEnabled(bool enabled) { m_renderEnabled = enabled; }
    bool isRenderEnabled() const { return m_renderEnabled; }

    // Only sets the flag: volumes are made when a light joins the scene.
    void enableShadowCasting() { m_castShadow = true; }
    // Also deletes the volumes already cast.
    void disableShadowCasting();
    bool castsShadow() const { return m_castShadow; }

    void setFlag() { m_flag = true; }
    void clearFlag() { m_flag = false; }
    bool getFlag() const { return m_flag; }

    // The name becomes a file name next to the scene file, so it must stay there: an empty
    // name, a separator, a drive colon or ".." is refused.
    void checkFileName() const;

private:
    std::string sideFileName() const;

    bool m_renderEnabled;
    bool m_castShadow;
    bool m_flag;
    Ptr<Surface> m_surface;
};

}
