#pragma once
// A type-0 engine for the production's scene effects: the generated run directory as the
// working directory, a recording renderer, a 640 x 480 window and a timer the test drives.
#include "EngineTestAccess.h"
#include "FrameRecorder.h"
#include "V3D_Math.h"
#include "V3D_TimerBase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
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

class EffectSceneTest : public ::testing::Test {
protected:
    // The run directory the content generator wrote.
    explicit EffectSceneTest(const std::string& runDirectory) : m_runDirectory(runDirectory) {}
    void SetUp() override;
    void TearDown() override;

    EffectRecorder& renderer() { return *m_renderer; }
    DrivenTimer& timer() { return *m_timer; }
    // Temporary buffers out of the pool.
    int lent() const;
    // Every buffer is back in the pool and no draw read or wrote a buffer while it sat there.
    void expectPoolWhole() const;

private:
    std::string m_runDirectory;
    std::filesystem::path m_home;
    std::unique_ptr<TestEngine> m_engine;
    EffectRecorder* m_renderer = nullptr;
    DrivenTimer* m_timer = nullptr;
};

}
