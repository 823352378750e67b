#pragma once
// The built-in render passes and every pass added later, by name. Owned and deleted by the
// engine singleton; the built-in passes take their shaders from the shader manager.
#include "V3D_Ptr.h"
#include "V3D_RenderPass.h"

#include <map>
#include <string>
#include <vector>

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

    // The name of the shader a built-in pass asks the shader manager for and does not get, so
    // that drawing with the pass can say what is missing; empty when there is none.
    std::string missingVertexShader(const RenderPass& pass) const;
    std::string missingFragmentShader(const RenderPass& pass) const;

private:
    struct MissingShaders {
        Ptr<RenderPass> pass;
        std::string vertex;
        std::string fragment;
    };

    void setNamedVertexShader(const Ptr<RenderPass>& pass, const std::string& name);
    void setNamedFragmentShader(const Ptr<RenderPass>& pass, const std::string& name);
    // Keeps the name of a shader the shader manager did not give, and logs it.
    void noteShader(const Ptr<RenderPass>& pass, bool found, const char* kind, const std::string& name,
                    std::string MissingShaders::*missing);
    // A clone also lacks what its base lacks.
    Ptr<RenderPass> clonePass(const Ptr<RenderPass>& base, const std::string& name);
    MissingShaders& missingShadersOf(const Ptr<RenderPass>& pass);
    const MissingShaders* findMissingShaders(const RenderPass& pass) const;

    Ptr<RenderPass> m_debugPass;
    Ptr<RenderPass> m_fontPass;
    Ptr<RenderPass> m_overlayPass;
    Ptr<RenderPass> m_ambientPass;
    Ptr<RenderPass> m_pointPhongPass;
    Ptr<RenderPass> m_pointShadowZPassPass;
    Ptr<RenderPass> m_pointShadowZFailPass;
    std::map<std::string, Ptr<RenderPass>> m_passes;
    std::vector<MissingShaders> m_missingShaders;
};

}
