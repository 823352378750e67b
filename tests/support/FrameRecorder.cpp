/*
 * Records renderer calls without drawing anything. Render targets, clears, scenes and
 * material-pass draws are turned into readable call strings and structured records. The current
 * target and a cleared flag carry over from call to call, so each draw is tagged with where it
 * went and whether that target was cleared since it became current. Free-list checks against the
 * engine's texture manager mark draws that sampled or wrote a pooled buffer while it was free.
 */
#include "FrameRecorder.h"

#include "EngineTestAccess.h"
#include "V3D_Camera.h"
#include "V3D_EngineBase.h"
#include "V3D_Material.h"
#include "V3D_RenderTexture2D.h"
#include "V3D_Surface.h"
#include "V3D_TextureManager.h"

namespace Vantor3D {

namespace {

// Only float and vector variables are copied. Matrices and every other type return 0 and are
// skipped by the draw record.
int ValueCount(VarType type)
{
    switch (type) {
    case VARTYPE_FLOAT: return 1;
    case VARTYPE_VECTOR2: return 2;
    case VARTYPE_VECTOR3: return 3;
    case VARTYPE_VECTOR4: return 4;
    default: return 0;
    }
}

bool IsFree(const Texture* texture)
{
    // A null texture never counts as free.
    return texture && GetTextureManager()->isFreeTemporaryBuffer(texture);
}

}

std::string DrawRecord::texture(int mapNr) const
{
    auto found = textures.find(mapNr);
    // A missing map gives "", so a draw without map 0 is recorded as, for example, "draw Blur  ->
    // window".
    return found == textures.end() ? std::string() : found->second;
}

std::vector<float> DrawRecord::var(const std::string& name) const
{
    auto found = vars.find(name);
    return found == vars.end() ? std::vector<float>() : found->second;
}

std::string TargetName(const RenderTarget* target)
{
    // The window is tested first. A render texture is named after its texture, any other target is
    // named "target", and null is named "".
    if (dynamic_cast<const RenderWindowBase*>(target))
        return "window";
    if (const RenderTexture2D* texture = dynamic_cast<const RenderTexture2D*>(target))
        return texture->getTexture()->getName();
    return target ? "target" : "";
}

void FrameRecorder::setRenderTarget(Ptr<RenderTarget> renderTarget)
{
    m_renderTarget = renderTarget;
    // Making a target current resets the flag, so a draw's cleared reflects only a clear since the
    // latest target switch.
    m_cleared = false;
    if (renderTarget)
        renderTarget->update(0);
    m_calls.push_back("target " + currentTarget());
}

void FrameRecorder::clear()
{
    m_cleared = true;
    m_calls.push_back("clear " + currentTarget());
}

void FrameRecorder::drawSurface(Surface& surface)
{
    m_calls.push_back("surface " + surface.getName() + " -> " + currentTarget());
}

void FrameRecorder::renderScene(Scene*)
{
    m_calls.push_back("scene " + currentTarget());
    CameraRecord record;
    // With no camera set, the record keeps its defaults: a field of view of 0 and a roll of 0.
    if (m_camera) {
        record.position = m_camera->getPosition();
        record.target = m_camera->getTarget();
        record.fieldOfView = m_camera->getFieldOfView();
        record.roll = m_camera->getRoll();
    }
    m_sceneCameras.push_back(record);
}

void FrameRecorder::renderWithMaterialPass(Surface& surface)
{
    DrawRecord draw;
    Ptr<Material> material = surface.getMaterial();
    draw.pass = material->getShaderName();
    draw.ambient = material->getAmbientColor();
    for (int mapNr = 0; mapNr < MATERIAL_MAPS; ++mapNr) {
        Ptr<TextureLayer> layer = material->getLayer(mapNr);
        if (!layer || !layer->getTexture())
            continue;
        draw.textures[mapNr] = layer->getTexture()->getName();
        // The flag stays true once any map's texture is free.
        draw.sampledFree = draw.sampledFree || IsFree(layer->getTexture().dumb());
    }
    for (Material::VarIterator var = material->varsBegin(); var != material->varsEnd(); ++var) {
        const int count = ValueCount(var->getType());
        if (count == 0)
            continue;
        // The buffer is sized for the largest vector so getValues has room. The resize then trims
        // it, so a VECTOR3 is stored as 3 floats.
        std::vector<float> values(4);
        var->getValues(values.data(), count);
        values.resize(count);
        draw.vars[var->getName()] = values;
    }
    draw.target = currentTarget();
    draw.cleared = m_cleared;
    // Only render textures can be pool buffers, so a draw to the window keeps targetFree false.
    if (const RenderTexture2D* texture = dynamic_cast<const RenderTexture2D*>(m_renderTarget.dumb()))
        draw.targetFree = IsFree(texture->getTexture().dumb());
    m_calls.push_back("draw " + draw.pass + " " + draw.texture(0) + " -> " + draw.target);
    m_draws.push_back(draw);
}

void FrameRecorder::forget()
{
    // The camera, the current target and the cleared flag survive, so the next frame continues
    // from the last state.
    m_calls.clear();
    m_draws.clear();
    m_sceneCameras.clear();
}

std::string FrameRecorder::currentTarget() const
{
    return TargetName(m_renderTarget.dumb());
}

FrameRecorder& InstallFrameRecorder()
{
    // The engine takes ownership. The returned reference lasts until the renderer is replaced or
    // the engine is destroyed.
    FrameRecorder* renderer = new FrameRecorder;
    EngineTestAccess::setRenderer(renderer);
    EngineTestAccess::setRenderWindow(Ptr<RenderWindowBase>(new RecordingWindow(640, 480)));
    return *renderer;
}

}
