/*
 * Builds the engine's default render passes and keeps every pass in a map keyed by name. The
 * constructor runs createDefaultRenderPasses. That method makes each built-in pass through the
 * factory, fills in its state, takes shaders from the shader manager and stores the pass with
 * addRenderPass. Variants are cloned from a base pass and changed where they differ. When a shader
 * looked up by name is absent, the pass still receives the empty result and the name is recorded
 * in m_missingShaders, keyed by pass address; a clone inherits its base's record. The factory and
 * the shader manager must exist before the manager is constructed, because both are dereferenced
 * here.
 */
#include "V3D_RenderPassManager.h"

#include "V3D_EngineBase.h"
#include "V3D_Factory.h"
#include "V3D_Log.h"
#include "V3D_ShaderManager.h"

namespace Vantor3D {

namespace {

// Turns blending on with both factors ONE, so drawing adds its colour onto what is already in the
// target. Used by Overlay, Font, PointPhong and both shadow passes.
void SetOneOneBlending(RenderPass& pass)
{
    pass.setBlendEnabled(true);
    pass.setSourceBlend(BLENDFACTOR_ONE);
    pass.setDestinationBlend(BLENDFACTOR_ONE);
}

// (true, false) tests against depth without changing it; PointPhong and the shadow passes use
// this.
void SetDepth(RenderPass& pass, bool test, bool write)
{
    pass.setDepthEnabled(test);
    pass.setDepthWriteEnabled(write);
}

// Both shadow passes draw the volumes' side quads of both windings.
Ptr<RenderPass> CreateShadowPass(const std::string& name, const ShaderManager& shaders)
{
    // The shadow passes share everything set here and differ only in the stencil settings their
    // callers add. Both shaders come from fixed getters rather than a name lookup, so these passes
    // never get a missing-shader record.
    Ptr<RenderPass> pass = GetFactory()->createRenderPass(name);
    SetDepth(*pass, true, false);
    pass->setCullMode(CULLMODE_NONE);
    SetOneOneBlending(*pass);
    // Two-sided stencil is turned on here, but the stencil test itself is left to each caller.
    pass->setTwoSidedStencilEnabled(true);
    pass->setScissorEnabled(true);
    pass->setVertexShader(shaders.getPointShadowVertexShader());
    pass->setFragmentShader(shaders.getShadowFragmentShader());
    return pass;
}

}

// All default passes exist once construction ends. Calling createDefaultRenderPasses again
// replaces the map entries that have the same names.
RenderPassManager::RenderPassManager()
{
    createDefaultRenderPasses();
}

void RenderPassManager::createDefaultRenderPasses()
{
    LogMessage("Creating default render passes");
    Factory& factory = *GetFactory();
    const ShaderManager& shaders = *GetShaderManager();

    m_ambientPass = factory.createRenderPass("Ambient");
    // Ambient, its Blend_Ambient clone and Debug are the passes here that write depth.
    SetDepth(*m_ambientPass, true, true);
    m_ambientPass->setCullMode(CULLMODE_CW);
    m_ambientPass->setBlendEnabled(false);
    m_ambientPass->setVertexShader(shaders.getAmbientVertexShader());
    m_ambientPass->setFragmentShader(shaders.getAmbientFragmentShader());
    addRenderPass(m_ambientPass);

    // Blend_Ambient keeps Ambient's state and fragment shader. Only its vertex shader changes, to
    // the one named Blend_Ambient.
    Ptr<RenderPass> blendAmbient = clonePass(m_ambientPass, "Blend_Ambient");
    setNamedVertexShader(blendAmbient, "Blend_Ambient");
    addRenderPass(blendAmbient);

    // Overlay is the base for Overlay2, Overlay3 and the filter passes below, so any setting made
    // here carries into all of them unless they override it.
    m_overlayPass = factory.createRenderPass("Overlay");
    SetDepth(*m_overlayPass, false, false);
    m_overlayPass->setCullMode(CULLMODE_NONE);
    SetOneOneBlending(*m_overlayPass);
    m_overlayPass->setVertexShader(shaders.getTransformedVertexShader());
    m_overlayPass->setFragmentShader(shaders.getAmbientFragmentShader());
    addRenderPass(m_overlayPass);

    // Unlike Overlay, Font sets no cull mode and keeps whatever a newly created pass holds.
    m_fontPass = factory.createRenderPass("Font");
    SetDepth(*m_fontPass, false, false);
    SetOneOneBlending(*m_fontPass);
    m_fontPass->setVertexShader(shaders.getTransformedVertexShader());
    m_fontPass->setFragmentShader(shaders.getAmbientFragmentShader());
    addRenderPass(m_fontPass);

    m_pointPhongPass = factory.createRenderPass("PointPhong");
    m_pointPhongPass->setAmbient(Color4(0, 0, 0, 0));
    m_pointPhongPass->setDiffuse(Color4(1, 1, 1, 1));
    SetDepth(*m_pointPhongPass, true, false);
    m_pointPhongPass->setCullMode(CULLMODE_CW);
    SetOneOneBlending(*m_pointPhongPass);
    m_pointPhongPass->setStencilEnabled(true);
    // With EQUAL against 0, the light draws only where the shadow passes' increments and
    // decrements cancelled out. One-one blending then adds each light onto the earlier result.
    m_pointPhongPass->setStencilFunction(STENCILFUNC_EQUAL);
    m_pointPhongPass->setStencilReference(0);
    m_pointPhongPass->setVertexShader(shaders.getLightVertexShader());
    m_pointPhongPass->setFragmentShader(shaders.getLightFragmentShader());
    addRenderPass(m_pointPhongPass);

    // Built like Blend_Ambient: PointPhong's state with the vertex shader named Blend_PointPhong.
    Ptr<RenderPass> blendPointPhong = clonePass(m_pointPhongPass, "Blend_PointPhong");
    setNamedVertexShader(blendPointPhong, "Blend_PointPhong");
    addRenderPass(blendPointPhong);

    // Front faces count up, back faces down: what is left lies in shadow.
    m_pointShadowZPassPass = CreateShadowPass("PointShadowZPass", shaders);
    // Stencil is enabled after the operations are set. The order does not matter, because the
    // setters only store values.
    m_pointShadowZPassPass->setStencilPass(STENCILOP_INC);
    m_pointShadowZPassPass->setAcwStencilPass(STENCILOP_DEC);
    m_pointShadowZPassPass->setStencilFunction(STENCILFUNC_PASS);
    m_pointShadowZPassPass->setStencilEnabled(true);
    addRenderPass(m_pointShadowZPassPass);

    // Kept as it has always been built: its stencil test is off, so it changes nothing.
    m_pointShadowZFailPass = CreateShadowPass("PointShadowZFail", shaders);
    // Here the counting goes into the fail operations instead of the pass operations.
    m_pointShadowZFailPass->setStencilFail(STENCILOP_INC);
    m_pointShadowZFailPass->setAcwStencilFail(STENCILOP_DEC);
    m_pointShadowZFailPass->setStencilFunction(STENCILFUNC_PASS);
    addRenderPass(m_pointShadowZFailPass);

    // Debug is opaque like Ambient but uses the debug shaders.
    m_debugPass = factory.createRenderPass("Debug");
    SetDepth(*m_debugPass, true, true);
    m_debugPass->setCullMode(CULLMODE_CW);
    m_debugPass->setBlendEnabled(false);
    m_debugPass->setVertexShader(shaders.getDebugVertexShader());
    m_debugPass->setFragmentShader(shaders.getDebugFragmentShader());
    addRenderPass(m_debugPass);

    // Overlay already has blending on, so this call only restates it. What changes from Overlay is
    // the vertex shader named overlay, which is recorded if the shader manager lacks it.
    Ptr<RenderPass> overlay2 = clonePass(m_overlayPass, "Overlay2");
    overlay2->setBlendEnabled(true);
    setNamedVertexShader(overlay2, "overlay");
    addRenderPass(overlay2);

    // Cloned from Overlay2, so it keeps Overlay2's vertex shader and any missing-shader record. It
    // switches to alpha blending: with source alpha 0.25 the result is 0.25 × source + 0.75 ×
    // destination.
    Ptr<RenderPass> overlay3 = clonePass(overlay2, "Overlay3");
    overlay3->setSourceBlend(BLENDFACTOR_SRCALPHA);
    overlay3->setDestinationBlend(BLENDFACTOR_INVSRCALPHA);
    setNamedFragmentShader(overlay3, "overlay");
    addRenderPass(overlay3);

    // Post-processing passes over the overlay's state, each with its own shaders.
    struct FilterPass {
        const char* name;
        bool blend;
        const char* vertexShader;
        const char* fragmentShader;
    };
    // A null shader name keeps Overlay's shader of that kind. For example, Subtract keeps the
    // transformed vertex shader and takes the fragment shader named subtract. blend false turns
    // off the one-one blending inherited from Overlay, and only Radial keeps it.
    const FilterPass filters[] = {
        {"Blur", false, "blur", "blur"},         {"Subtract", false, nullptr, "subtract"},
        {"Mosaic1", false, "mosaic1", nullptr}, {"Mosaic", false, "mosaic", nullptr},
        {"Radial", true, "radial", nullptr},
    };
    for (const FilterPass& filter : filters) {
        Ptr<RenderPass> pass = clonePass(m_overlayPass, filter.name);
        pass->setBlendEnabled(filter.blend);
        if (filter.vertexShader)
            setNamedVertexShader(pass, filter.vertexShader);
        if (filter.fragmentShader)
            setNamedFragmentShader(pass, filter.fragmentShader);
        addRenderPass(pass);
    }
}

// pass must not be empty, because its name is read before anything else.
void RenderPassManager::addRenderPass(Ptr<RenderPass> pass)
{
    LogMessage("Adding pass " + pass->getName() + " to the render pass cache");
    m_passes[pass->getName()] = pass;
}

// Exact, case-sensitive lookup. Returns an empty Ptr when no pass has that name.
Ptr<RenderPass> RenderPassManager::getRenderPass(const std::string& name) const
{
    std::map<std::string, Ptr<RenderPass>>::const_iterator entry = m_passes.find(name);
    return entry == m_passes.end() ? Ptr<RenderPass>() : entry->second;
}

// The record is found by pass address. A pass never routed through the named setters or clonePass
// has no record and gives an empty string, as does a record whose vertex name was cleared.
std::string RenderPassManager::missingVertexShader(const RenderPass& pass) const
{
    const MissingShaders* missing = findMissingShaders(pass);
    return missing ? missing->vertex : std::string();
}

std::string RenderPassManager::missingFragmentShader(const RenderPass& pass) const
{
    const MissingShaders* missing = findMissingShaders(pass);
    return missing ? missing->fragment : std::string();
}

// The looked-up shader is stored even when it is empty, so a missing name leaves the pass with no
// vertex shader rather than its previous one. noteShader then records the name or clears it.
void RenderPassManager::setNamedVertexShader(const Ptr<RenderPass>& pass, const std::string& name)
{
    Ptr<VertexShaderBase> shader = GetShaderManager()->getVertexShader(name);
    pass->setVertexShader(shader);
    noteShader(pass, !!shader, "vertex", name, &MissingShaders::vertex);
}

void RenderPassManager::setNamedFragmentShader(const Ptr<RenderPass>& pass, const std::string& name)
{
    Ptr<FragmentShaderBase> shader = GetShaderManager()->getFragmentShader(name);
    pass->setFragmentShader(shader);
    noteShader(pass, !!shader, "fragment", name, &MissingShaders::fragment);
}

// missing selects the vertex or the fragment field of a record. Example: if the overlay vertex
// shader is missing, Overlay2's record holds vertex "overlay". Overlay3's clone copies that
// record, and its found fragment shader clears only the fragment field, so the vertex name
// remains.
void RenderPassManager::noteShader(const Ptr<RenderPass>& pass, bool found, const char* kind, const std::string& name,
                                   std::string MissingShaders::*missing)
{
    // The record is looked up first so that a found shader never creates an empty record for a
    // pass that had none.
    if (found) {
        // A clone may have lacked its base's shader of this kind.
        if (findMissingShaders(*pass))
            (missingShadersOf(pass).*missing).clear();
        return;
    }
    // Creates the record if it is absent and overwrites any earlier missing name of the same kind.
    missingShadersOf(pass).*missing = name;
    LogChannelMessage(LOGCHANNEL_WARNING, "The render pass " + pass->getName() + " names the " + kind + " shader " +
                                              name + ", which the shader manager does not hold");
}

Ptr<RenderPass> RenderPassManager::clonePass(const Ptr<RenderPass>& base, const std::string& name)
{
    Ptr<RenderPass> clone = base->clone(name);
    // The base's record is copied by value at clone time, so later changes to the base's record do
    // not reach the clone.
    if (const MissingShaders* missing = findMissingShaders(*base))
        m_missingShaders.push_back(MissingShaders{clone, missing->vertex, missing->fragment});
    return clone;
}

// Matches by pointer identity, not by name, and appends an empty record when nothing matches. The
// returned reference stays valid only until the vector next grows.
RenderPassManager::MissingShaders& RenderPassManager::missingShadersOf(const Ptr<RenderPass>& pass)
{
    for (MissingShaders& missing : m_missingShaders)
        if (missing.pass.dumb() == pass.dumb())
            return missing;
    m_missingShaders.push_back(MissingShaders{pass, std::string(), std::string()});
    return m_missingShaders.back();
}

// Same identity search without creating anything. Returns null when the pass has no record.
const RenderPassManager::MissingShaders* RenderPassManager::findMissingShaders(const RenderPass& pass) const
{
    for (const MissingShaders& missing : m_missingShaders)
        if (missing.pass.dumb() == &pass)
            return &missing;
    return nullptr;
}

}
