#pragma once
// What the effect tests record beyond the frame recorder, and the clock they drive.
#include "FrameRecorder.h"
#include "V3D_Math.h"
#include "V3D_TimerBase.h"

#include <string>
#include <vector>

namespace Vantor3D {

class Scene;

// The engine's clock, set by the test; engine updates do not move it.
class DrivenTimer : public TimerBase {
public:
    void update() override {}
    void reset() override { m_time = 0; }
    void set(float time) { m_time = time; }
};

// A material-pass draw with what the frame recorder leaves out.
struct MaterialDraw {
    std::string material;
    // "overlayTransform" when the material has one, else the identity.
    Matrix4 overlayTransform;
    bool hasOverlayTransform = false;
};

// Records as the frame recorder does, and also the materials drawn and the scene rendered.
class EffectRecorder : public FrameRecorder {
public:
    void renderWithMaterialPass(Surface& surface) override;
    void renderScene(Scene* scene) override;

    const std::vector<MaterialDraw>& materialDraws() const { return m_materialDraws; }
    // The draws of one material, in order.
    std::vector<MaterialDraw> drawsOf(const std::string& material) const;
    Scene* lastScene() const { return m_lastScene; }
    int scenes() const { return m_scenes; }
    void forgetAll();

private:
    std::vector<MaterialDraw> m_materialDraws;
    Scene* m_lastScene = nullptr;
    int m_scenes = 0;
};

}
