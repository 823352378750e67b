#pragma once
// The built-in render passes and every pass added later, by name. Owned and deleted by the
// engine singleton; the built-in passes take their shaders from the shader manager.
#include "V3D_Ptr.h"
#include "V3D_RenderPass.h"

#include <map>
#include <string>

namespace Vantor3D {

class RenderPassManager {
public:
    RenderPassManager();
    RenderPassManager(const RenderPassManager&) = delete;
    RenderPassManager& operator=(const RenderPassManager&) = delete;
    virtual ~RenderPassManager() = default;

    void createDefaultRenderPasses();
    // Replaces a pass of the same name.
    void addRenderPass(Ptr<RenderPass> pass);
    Ptr<RenderPass> getRenderPass(const std::string& name) const;

    Ptr<RenderPass> getAmbientPass() const { return m_ambientPass; }
    Ptr<RenderPass> getPointPhongPass() const { return m_pointPhongPass; }
    Ptr<RenderPass> getPointShadowZPassPass() const { return m_pointShadowZPassPass; }
    Ptr<RenderPass> getPointShadowZFailPass() const { return m_pointShadowZFailPass; }

private:
    Ptr<RenderPass> m_debugPass;
    Ptr<RenderPass> m_fontPass;
    Ptr<RenderPass> m_overlayPass;
    Ptr<RenderPass> m_ambientPass;
    Ptr<RenderPass> m_pointPhongPass;
    Ptr<RenderPass> m_pointShadowZPassPass;
    Ptr<RenderPass> m_pointShadowZFailPass;
    std::map<std::string, Ptr<RenderPass>> m_passes;
};

}
