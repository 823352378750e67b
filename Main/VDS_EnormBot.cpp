/*
 * Drives the robot effect. Cue 1 cycles the camera through four shots; cue 3 starts a 0.5 s blur
 * and a short push-back with a wider field of view. Both cues flash the overlay. Each frame the
 * model is morphed through its blend transforms, two lights orbit it, and the scene is rendered
 * through start -> glow -> blur -> final with the overlay on top.
 */
#include "VDS_EnormBot.h"

#include "VDS_BlendWeights.h"
#include "VDS_EffectSupport.h"

#include "V3D_BlurFilter.h"
#include "V3D_Camera.h"
#include "V3D_EngineBase.h"
#include "V3D_Factory.h"
#include "V3D_FinalOperator.h"
#include "V3D_GlowFilter.h"
#include "V3D_Material.h"
#include "V3D_Model.h"
#include "V3D_PointLight.h"
#include "V3D_Scene.h"
#include "V3D_StartOperator.h"
#include "V3D_Surface.h"
#include "V3D_TextureManager.h"

#include <cmath>

namespace Vantor3D {

namespace {
const char* const SCENE_FILE = "./scenes/bot/bot.xml";
}

// With -100, the first frames are far past any kick or flash.
EnormBot::EnormBot() : Effect("EnormBot"), m_beatTime(-100), m_cutCount(0), m_kickTime(-100)
{
    m_scene = GetFactory()->loadScene(SCENE_FILE);
    // The file's camera is taken, then placed at the origin looking down +z.
    m_camera = FindSceneCamera(*m_scene, SCENE_FILE);
    m_camera->setPosition(0, 0, 0);
    m_camera->setUp(0, 1, 0);
    m_camera->setTarget(0, 0, 1);
}

EnormBot::~EnormBot() = default;

void EnormBot::init()
{
    m_quad = CreateTestOverlay("Overlay3", "a_o01.png", "o01.png");
    m_quad->getMaterial()->setVar("kA", Color4(1, 1, 1, 1));
    m_light = AddPointLight(*m_scene, Vector3(0, 50, -400), Color4(0.2f, 0.2f, 0.2f, 0), Color4(1, 1, 1, 0));
    m_light2 = AddPointLight(*m_scene, Vector3(0, 50, -400), Color4(0.1f, 0.1f, 0.1f, 0), Color4(0.7f, 0.4f, 0.2f, 0));

    m_startOperator.reset(new StartOperator);
    m_glow.reset(new GlowFilter(1));
    m_glow->setThreshold(0.7f);
    m_blur.reset(new BlurFilter);
    // The chain's order is start, glow, blur, final.
    m_finalOperator.reset(ConnectGlowChain(*m_startOperator, *m_glow, *m_blur));

    m_model = PrepareBlendModel(*m_scene, SCENE_FILE, "GeoSphere02");
    ActivateCamera(*m_scene, m_camera);
}

void EnormBot::sync(unsigned char code, float time)
{
    if (code == 1) {
        m_beatTime = time;
        // Shots cycle 0, 1, 2, 3, 0.
        m_cutCount = (m_cutCount + 1) % 4;
    } else if (code == 3) {
        m_kickTime = time;
        // A kick also restarts the flash.
        m_beatTime = time;
    }
}

void EnormBot::update(float t)
{
    const float d = t - m_kickTime;
    // Blur is 1 at the kick and falls linearly to 0 at 0.5 s; d = 0.25 gives 0.5.
    m_blur->setScale(2 * d < 1 ? 1 - 2 * d : 0);

    // For 0.3 s after a cue 3 the camera is pushed back and its field of view widened.
    float p = 0, q = 0;
    if (d < 0.3f) {
        // At d = 0.3, sin(π/2) = 1, giving p = 3 and q = 0.1.
        const float s = std::sin(d * PI / 0.6f);
        p = 3 * s;
        q = 0.1f * s;
    }
    // The base field of view is saved so it can be restored after rendering, and the widening
    // never accumulates.
    const float fieldOfView = m_camera->getFieldOfView();
    m_camera->setFieldOfView(fieldOfView + q);

    m_camera->setTarget(0, 0, 0);
    switch (m_cutCount) {
    case 0:
        m_camera->setPosition(0, 0, -350 - p);
        break;
    case 1:
        m_camera->setPosition(0, 200, 350 - p);
        break;
    case 2:
        m_camera->setPosition(300, 200 + p, 300);
        break;
    default:
        m_camera->setPosition(300, 200 + p, 0);
        // Only the fourth shot rolls, and its roll grows with time.
        m_camera->setRoll(t);
        break;
    }

    const float c = 0.6f * t;
    const float k = 1.2f * t;
    Matrix3 rotation;
    rotation.setRotation(1.4f * std::cos(1.6f * c), 0.7f * std::sin(1.2f * c), 1.5f * std::cos(1.3f * c));
    Matrix4 blend;
    blend = rotation;
    blend.setTranslation(50 * std::cos(k), 63 * std::sin(0.7f * k), -43 * std::cos(0.85f * k));
    SetBlendTransforms(*m_model->getSurface()->getMaterial(), blend);

    m_model->setRotation(0.5f * std::cos(0.2f * c), 0, (PI / 2) * std::sin(0.1f * c));
    // Reapplied every frame; the threshold here replaces init's 0.7.
    m_glow->setBlurScale(1.5f);
    m_glow->setThreshold(0.65f);
    const float f = 1.6f * t + 1;
    // Traces the first light's curve at parameter 1.6t + 1, so it moves faster and from another
    // point.
    m_light2->setPosition(150 * std::sin(0.67f * f), 150 * std::cos(0.75f * f), 160 * std::cos(0.85f * f));
    m_light->setPosition(150 * std::sin(0.67f * t), 150 * std::cos(0.75f * t), 160 * std::cos(0.85f * t));
    m_light->setAmbientColor(0.2f, 0.2f, 0.2f, 0.2f);
    m_light->setDiffuseColor(1, 1, 1, 0);
    m_camera->setFarPlane(50000);

    // The frame flashes on every cue 1 or 3 and fades in 0.4 s.
    const float g = 2.5f * (t - m_beatTime);
    // g = 2.5 x (t - beat): 0.2 s after a cue the flash is 0.5, and it is 0 from 0.4 s on.
    const float flash = g < 1 ? 1 - g : 0;
    m_quad->getMaterial()->setVar("kA", Color4(flash, flash, flash, 0));

    // The overlay is drawn over the chain's result.
    RenderSceneFrame(*m_scene, *m_startOperator, *m_finalOperator, m_quad.dumb());
    // Restores the field of view widened above.
    m_camera->setFieldOfView(fieldOfView);
}

}
