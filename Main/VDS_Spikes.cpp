/*
 * Runs the spiky morphing solid over a moving tiled floor, lit by a wandering point light and
 * drawn through a glow and radial-blur chain. The constructor loads the scene and its camera, init
 * builds the floor, light, filter chain and blend model, and each update places everything as a
 * function of time before rendering. sync only records when cue 3 arrives, and update turns that
 * time into a fading zoom on the radial blur. init must run before the first update, because
 * update uses the grid, light, model and filters that init creates.
 */
#include "VDS_Spikes.h"

#include "VDS_BlendWeights.h"
#include "VDS_EffectSupport.h"

#include "V3D_Camera.h"
#include "V3D_EngineBase.h"
#include "V3D_Factory.h"
#include "V3D_FinalOperator.h"
#include "V3D_GlowFilter.h"
#include "V3D_Material.h"
#include "V3D_Model.h"
#include "V3D_PointLight.h"
#include "V3D_RadialBlurFilter.h"
#include "V3D_Scene.h"
#include "V3D_StartOperator.h"
#include "V3D_Surface.h"

#include <algorithm>
#include <cmath>

namespace Vantor3D {

namespace {
const char* const SCENE_FILE = "./scenes/spike/spike.xml";
}

// m_hitTime starts far in the past so the zoom stays at zero until the first cue: at t = 0, d =
// min(0 + 100, 1) = 1 and the zoom is 0.008 - 0.008 = 0.
Spikes::Spikes() : Effect("Spikes"), m_hitTime(-100)
{
    m_scene = GetFactory()->loadScene(SCENE_FILE);
    m_camera = FindSceneCamera(*m_scene, SCENE_FILE);
    // These camera values are replaced on every update, which sets the position and target again.
    m_camera->setPosition(0, 0, 10);
    m_camera->setUp(0, 1, 0);
    m_camera->setTarget(0, 0, 0);
}

Spikes::~Spikes() = default;

void Spikes::init()
{
    m_grid = m_scene->createGrid(5, 5, 2500, 2500);
    m_scene->addObject(m_grid);
    m_grid->setPosition(0, 0, 0);
    m_grid->setRenderEnabled(true);
    m_grid->disableShadowCasting();
    m_light = AddPointLight(*m_scene, Vector3(0, 50, 400), Color4(0.2f, 0.2f, 0.2f, 0), Color4(1, 1, 1, 0));
    m_grid->getSurface()->setMaterial(LoadRequiredMaterial("./materials/plaat.xml"));

    m_startOperator.reset(new StartOperator);
    m_glow.reset(new GlowFilter(1));
    m_glow->setThreshold(0.8f);
    m_glow->setBlurScale(3);
    m_radialBlur.reset(new RadialBlurFilter);
    // The returned final operator closes the chain that RenderSceneFrame draws between, and
    // m_finalOperator owns it.
    m_finalOperator.reset(ConnectGlowChain(*m_startOperator, *m_glow, *m_radialBlur));

    // update reads this model's surface material for the blend transforms, so this has to happen
    // before the first update.
    m_model = PrepareBlendModel(*m_scene, SCENE_FILE, "Hedra01");
    ActivateCamera(*m_scene, m_camera);
}

void Spikes::sync(unsigned char code, float time)
{
    // Every other code is ignored; a repeated cue 3 restarts the kick from full strength.
    if (code == 3)
        m_hitTime = time;
}

void Spikes::update(float t)
{
    m_grid->setPosition(100, 0, -400 - 30 * t);
    m_model->setPosition(100 * std::cos(1.2f * t), 80 * std::sin(t), -60 * std::cos(0.8f * t + 23));
    m_radialBlur->setCenter(0.5f * std::cos(1.2f * t), 0.5f * std::sin(1.5f * t));
    // A zoom kick at each cue 3 that falls to nothing in a second.
    const float d = std::min(t - m_hitTime, 1.0f);
    // For example, with a cue at 10 s and t = 10.25, d = 0.25 and the zoom is 0.008 × 0.75 =
    // 0.006; from t = 11 on it is 0.
    m_radialBlur->setZoom(0.008f - 0.008f * d);

    const float a = 0.6f * t;
    Matrix3 rotation;
    rotation.setRotation(std::cos(1.6f * a), 0.7f * std::sin(1.2f * a), 1.2f * std::cos(1.3f * a));
    Matrix4 blend;
    blend = rotation;
    // The rotation built from a = 0.6t is widened into a Matrix4 and handed to the model's
    // material as its blend transform.
    SetBlendTransforms(*m_model->getSurface()->getMaterial(), blend);

    m_camera->setPosition(0, 0, 400);
    m_camera->setTarget(0, 0, -200);
    const float c = 0.7f * t;
    m_model->setRotation(2.8f * std::cos(0.2f * c), 2 * std::sin(0.3f * c + 1), 3.6f * PI * std::sin(0.3f * c));
    m_light->setPosition(100 * std::sin(0.67f * t), 100 * std::cos(0.75f * t), 360 + 50 * std::cos(0.85f * t));
    m_light->setAmbientColor(0.2f, 0.2f, 0.2f, 0.2f);
    m_light->setDiffuseColor(1, 0.8f + 0.2f * std::cos(t), 1, 0);
    m_camera->setFarPlane(50000);
    // Rendering runs from the start operator to the final one, so the glow and the radial blur are
    // applied to this frame.
    RenderSceneFrame(*m_scene, *m_startOperator, *m_finalOperator);
}

}
