/*
 * Animates a morphing polyhedron from the test scene through a glow and mosaic chain. The
 * constructor loads the scene and takes its camera. init adds the light, builds the chain and
 * prepares the model, and it must run before update. sync stamps cue times and advances the cut
 * counter; update turns those into the mosaic size, the camera set-up and a wobble of the blend
 * transforms, then renders one frame.
 */
#include "VDS_IetsMinderBot.h"

#include "VDS_BlendWeights.h"
#include "VDS_EffectSupport.h"

#include "V3D_Camera.h"
#include "V3D_EngineBase.h"
#include "V3D_Factory.h"
#include "V3D_FinalOperator.h"
#include "V3D_GlowFilter.h"
#include "V3D_Material.h"
#include "V3D_Model.h"
#include "V3D_MosaicFilter.h"
#include "V3D_PointLight.h"
#include "V3D_Scene.h"
#include "V3D_StartOperator.h"
#include "V3D_Surface.h"

#include <cmath>

namespace Vantor3D {

namespace {
const char* const SCENE_FILE = "./scenes/testmesh/test.xml";
}

// Cue times start at -100, so no mosaic or wobble shows before the first cues.
IetsMinderBot::IetsMinderBot() : Effect("IetsMinderBot"), m_cutCount(0), m_beatTime(-100), m_kickTime(-100)
{
    m_scene = GetFactory()->loadScene(SCENE_FILE);
    m_camera = FindSceneCamera(*m_scene, SCENE_FILE);
    m_camera->setPosition(0, 0, 0);
    m_camera->setUp(0, 1, 0);
    m_camera->setTarget(0, 0, 1);
}

IetsMinderBot::~IetsMinderBot() = default;

void IetsMinderBot::init()
{
    m_light = AddPointLight(*m_scene, Vector3(0, 50, -100), Color4(0.1f, 0.1f, 0.1f, 0), Color4(1, 0.95f, 0.95f, 0));

    m_startOperator.reset(new StartOperator);
    m_glow.reset(new GlowFilter(1));
    m_glow->setThreshold(0.65f);
    m_mosaic.reset(new MosaicFilter);
    m_finalOperator.reset(ConnectGlowChain(*m_startOperator, *m_glow, *m_mosaic));

    m_model = PrepareBlendModel(*m_scene, SCENE_FILE, "Hedra02");
    ActivateCamera(*m_scene, m_camera);
}

void IetsMinderBot::sync(unsigned char code, float time)
{
    if (code == 1) {
        m_beatTime = time;
        m_cutCount = (m_cutCount + 1) % 8;
    } else if (code == 3) {
        m_kickTime = time;
    }
}

void IetsMinderBot::update(float t)
{
    const float d = t - m_kickTime;
    // The mosaic shrinks linearly from size 1 at cue 3 to nothing one second later; 0.25 s after
    // the cue it is 0.75.
    if (d < 1)
        m_mosaic->setSize(1 - d, 1 - d);
    else
        m_mosaic->setSize(0, 0);

    m_camera->setTarget(0, 0, 0);
    // m_cutCount cycles through 0 to 7 on each cue 1, so each set-up holds for two cues.
    switch (m_cutCount) {
    case 0:
    case 1:
        m_camera->setPosition(0, 0, -350);
        m_camera->setFieldOfView(1.4f);
        break;
    case 2:
    case 3:
        m_camera->setPosition(-350 * std::cos(0.9f * t), 360 * std::sin(0.9f * t), 0);
        m_camera->setFieldOfView(1.2f);
        break;
    case 4:
    case 5:
        m_camera->setPosition(0, 0, 200);
        m_camera->setRoll(0.7f * t);
        m_camera->setFieldOfView(1.0f);
        break;
    default:
        // Counts 6 and 7 keep the camera where the last cut left it.
        break;
    }

    // A short wobble after each cue 1.
    float b = 0.8f * t;
    // e reaches 1 a sixth of a second after cue 1. Since sin(PI e + PI) equals -sin(PI e), b dips
    // by up to 0.25 at 1/12 s and then comes back.
    const float e = 6 * (t - m_beatTime);
    if (e < 1)
        b += 0.25f * std::sin(PI * e + PI);

    const float c = 1.2f * t;
    Matrix3 rotation;
    rotation.setRotation(0.7f * std::cos(0.9f * b), 0.7f * std::sin(0.8f * b), 0.9f * std::cos(1.1f * b));
    Matrix4 blend;
    blend = rotation;
    blend.setTranslation(60 * std::cos(c), 63 * std::sin(0.7f * c), -53 * std::cos(0.85f * c));
    SetBlendTransforms(*m_model->getSurface()->getMaterial(), blend);

    m_model->setRotation(0.5f * std::cos(0.2f * b), 0, (PI / 2) * std::sin(0.1f * b));
    m_glow->setBlurScale(1.5f);
    m_glow->setThreshold(0.65f);
    const float f = 1.6f * t + 1;
    m_light->setPosition(150 * std::sin(0.67f * f), 150 * std::cos(0.75f * f), 160 * std::cos(0.85f * f));
    m_camera->setFarPlane(50000);
    RenderSceneFrame(*m_scene, *m_startOperator, *m_finalOperator);
}

}
