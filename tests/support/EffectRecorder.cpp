/*
 * Extends the frame recorder: each material-pass draw also captures the material's name and any
 * 4x4 overlayTransform, and each scene is counted and remembered. The base class records first, so
 * calls() and draws() still see every call.
 */
#include "EffectRecorder.h"

#include "V3D_Material.h"
#include "V3D_Surface.h"

namespace Vantor3D {

void EffectRecorder::renderWithMaterialPass(Surface& surface)
{
    FrameRecorder::renderWithMaterialPass(surface);
    MaterialDraw draw;
    Ptr<Material> material = surface.getMaterial();
    draw.material = material->getName();
    for (Material::VarIterator var = material->varsBegin(); var != material->varsEnd(); ++var) {
        // Both the name and the matrix type must match. A variable named overlayTransform of
        // another type is ignored.
        if (var->getName() == "overlayTransform" && var->getType() == VARTYPE_MATRIX4) {
            var->getMatrix(draw.overlayTransform.begin());
            draw.hasOverlayTransform = true;
        }
    }
    m_materialDraws.push_back(draw);
}

void EffectRecorder::renderScene(Scene* scene)
{
    FrameRecorder::renderScene(scene);
    m_lastScene = scene;
    ++m_scenes;
}

std::vector<MaterialDraw> EffectRecorder::drawsOf(const std::string& material) const
{
    std::vector<MaterialDraw> found;
    for (const MaterialDraw& draw : m_materialDraws)
        if (draw.material == material)
            found.push_back(draw);
    return found;
}

void EffectRecorder::forgetAll()
{
    // forget() only clears the base records. Material draws and the scene count are cleared here,
    // while lastScene keeps its pointer.
    forget();
    m_materialDraws.clear();
    m_scenes = 0;
}

}
