/*
 * Renders a scene of spinning tubes and spheres through a radial blur, then draws an overlay on
 * top. init builds the camera, the light, the overlay and the chain from start operator through
 * radial blur to a final operator bound to the render window, and it must run before sync or
 * update. sync moves two shared values, the roll angle and the camera step, and stamps the cue
 * time. update reads them to choose the camera path and the blur zoom, then renders the scene into
 * a temporary buffer that the chain draws out.
 */
#include "VDS_Greeble.h"

#include "VDS_EffectSupport.h"
#include "V3D_Camera.h"
#include "V3D_EngineBase.h"
#include "V3D_Factory.h"
#include "V3D_FinalOperator.h"
#include "V3D_Material.h"
#include "V3D_Model.h"
#include "V3D_PointLight.h"
#include "V3D_RadialBlurFilter.h"
#include "V3D_RenderTexture2D.h"
#include "V3D_RendererBase.h"
#include "V3D_Scene.h"
#include "V3D_StartOperator.h"
#include "V3D_Surface.h"
#include "V3D_TextureManager.h"
#include "V3D_TimerBase.h"

#include <algorithm>
#include <cmath>

namespace Vantor3D {

namespace {
const char* const SCENE_FILE = "./scenes/greeble2/greeble.xml";
}

Greeble::Greeble() : Effect("Greeble"), m_angle(0), m_step(0), m_pulseTime(0)
{
    m_scene = GetFactory()->loadScene(SCENE_FILE);
}

Greeble::~Greeble() = default;

void Greeble::init()
{
    m_camera = m_scene->createCamera("camera");
    m_scene->addCamera(m_camera);
    m_camera->setPosition(0, 0, 200);
    m_camera->setUp(0, 1, 0);
    m_camera->setTarget(0, 0, 0);
    m_scene->setActiveCamera(m_camera);

    // RequireModel looks each model up by name in the loaded scene; update spins Sphere02 and the
    // three tubes but never touches Sphere01.
    m_tubes[0] = RequireModel(*m_scene, SCENE_FILE, "Tube01");
    m_tubes[1] = RequireModel(*m_scene, SCENE_FILE, "Tube02");
    m_tubes[2] = RequireModel(*m_scene, SCENE_FILE, "Tube03");
    m_spheres[0] = RequireModel(*m_scene, SCENE_FILE, "Sphere01");
    m_spheres[1] = RequireModel(*m_scene, SCENE_FILE, "Sphere02");

    m_light = m_scene->createPointLight("Light1");
    m_light->setPosition(0, 50, 200);
    m_light->setAmbientColor(0.2f, 0.2f, 0.2f, 0);
    m_light->setDiffuseColor(1, 1, 1, 0);
    m_light->setSpecularColor(1, 1, 1, 0);
    m_light->setSquaredAttenuation(0.0000001f);
    m_light->show();
    m_camera->setRoll(0.2f);
    m_scene->addLight(m_light);

    m_quad = CreateTestOverlay("Overlay3", "a_o01.png", "o01.png");
    m_quad->getMaterial()->setVar("kA", Color4(1, 1, 1, 1));

    m_startOperator.reset(new StartOperator);
    m_radialBlur.reset(new RadialBlurFilter);
    m_radialBlur->setInput(m_startOperator.dumb());
    m_finalOperator.reset(new FinalOperator(GetEngine().getRenderWindow()));
    m_finalOperator->setInput(m_radialBlur.dumb());
}

void Greeble::sync(unsigned char code, float time)
{
    // Only cues 0 and 1 act. Each adds an eighth of a turn to the roll, which grows without bound,
    // and advances the step through 0 to 7.
    if (code != 0 && code != 1)
        return;
    m_pulseTime = time;
    m_angle += PI / 4;
    m_step = (m_step + 1) % 8;
}

void Greeble::update(float time)
{
    // The time of the previous scene update: this scene's own update below advances it.
    const float t = GetTimer()->getTime();

    m_spheres[1]->setRotation(0, -t, 0);
    m_tubes[0]->setRotation(t, 0, 0);
    m_tubes[1]->setRotation(0, 0, t);
    m_tubes[2]->setRotation(0, t, 0);

    m_light->setPosition(150 * std::sin(0.67f * t), 150 * std::cos(0.75f * t), 160);
    m_light->setAmbientColor(0.4f, 0.4f, 0.4f, 0.4f);
    m_light->setDiffuseColor(1, 1, 1, 0);

    m_camera->setTarget(0, 0, 0);
    m_camera->setFieldOfView(1.5f);
    const float u = 1.2f * std::cos(t);
    // Steps 0 to 2 orbit at radius 240, steps 3 and 4 hover near y 200, and step 5 swings on
    // another path. Steps 6 and 7 set nothing, so the camera stays where the last frame left it.
    switch (m_step) {
    case 0:
    case 1:
    case 2: m_camera->setPosition(240 * std::sin(u), 240 * std::sin(0.5f * u), 240 * std::cos(u)); break;
    case 3:
    case 4: m_camera->setPosition(10 * std::sin(u), 200 + 50 * std::sin(0.5f * u), 30 * std::cos(u)); break;
    case 5: m_camera->setPosition(10 * std::sin(u), 200 - 50 * std::sin(1.1f * u), 30 * std::sin(1.4f * u)); break;
    default: break;
    }
    m_camera->setRoll(m_angle);

    // The scene and camera matrices are updated before rendering, so this frame's rotations and
    // camera move are what gets drawn.
    m_scene->update();
    m_camera->updateMatrices();
    m_scene->setActiveCamera(m_camera);

    // The blur zoom decays from 0.015 at the cue to a floor of 0.003. Half a second after a cue z
    // is 0.5 and the zoom is 0.0075. Here time is effect time, while t is the engine timer.
    const float z = std::max(1 - (time - m_pulseTime), 0.2f);
    m_radialBlur->setCenter(std::cos(0.84f * t), std::sin(0.78f * t));
    m_radialBlur->setZoom(0.015f * z);

    RendererBase* renderer = GetRenderer();
    Ptr<RenderTexture2D> buffer = GetTextureManager()->getTemporaryBuffer();
    renderer->setRenderTarget(buffer);
    renderer->clear();
    renderer->beginScene();
    m_scene->render();
    m_startOperator->setBuffer(buffer);
    m_finalOperator->execute();
    renderer->renderWithMaterialPass(*m_quad);
    renderer->endScene();
}

}
