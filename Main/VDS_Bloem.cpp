/*
 * Runs the opening effect. The constructor loads the scene; init builds the camera, the light,
 * five models, three overlay quads and a start -> blur -> final chain. update animates them and
 * renders one frame: background and shadow band go into the buffer first, the chain blurs them
 * together with the scene, and the front band is drawn last, unblurred.
 */
#include "VDS_Bloem.h"

#include "VDS_EffectSupport.h"
#include "V3D_BlurFilter.h"
#include "V3D_Camera.h"
#include "V3D_EngineBase.h"
#include "V3D_Factory.h"
#include "V3D_FinalOperator.h"
#include "V3D_Material.h"
#include "V3D_Model.h"
#include "V3D_PointLight.h"
#include "V3D_RenderTexture2D.h"
#include "V3D_RendererBase.h"
#include "V3D_Scene.h"
#include "V3D_StartOperator.h"
#include "V3D_Surface.h"
#include "V3D_TextureManager.h"

#include <cmath>

namespace Vantor3D {

namespace {

// Used both to load the scene and to name the file in missing-node errors.
const char* const SCENE_FILE = "./scenes/bloem2/bloem.xml";
// Index i is paired with phases[i] in update.
const char* const NGON_NAMES[5] = {"NGon03", "NGon050", "NGon04", "NGon02", "NGon05"};

// A band quad of half-width 4 in pass "Overlay3", with an identity "overlayTransform" that update
// replaces every frame.
Ptr<Surface> DropShadowBand(const char* map0, const char* map1, bool shiny)
{
    Ptr<Material> material = CreateOverlayMaterial("DropShadow", "Overlay3", map0, map1);
    if (shiny)
        material->setShininess(15);
    material->setVar("overlayTransform", Matrix4());
    material->setVar("kA", Color4(1, 1, 1, 1));
    return CreateOverlayQuad(4, material);
}

}

// Loaded here so that init can look up the scene's nodes.
Bloem::Bloem() : Effect("Bloem")
{
    m_scene = GetFactory()->loadScene(SCENE_FILE);
}

Bloem::~Bloem() = default;

void Bloem::init()
{
    m_camera = m_scene->createCamera("camera");
    // Replaced by the first update.
    m_camera->setPosition(750, 500, 800);
    m_camera->setUp(0, 1, 0);
    m_camera->setTarget(750, 500, 0);
    m_scene->addCamera(m_camera);
    m_scene->setActiveCamera(m_camera);

    m_frontQuad = DropShadowBand("a_loeigroot.png", "loeigroot.png", false);
    m_shadowQuad = DropShadowBand("a_ds_overlay.png", "ds_overlay.png", true);
    Ptr<Material> background = CreateOverlayMaterial("Background", "Overlay", "background.jpg");
    background->setVar("lightAmbient", Color4(1, 1, 1, 1));
    m_backgroundQuad = CreateOverlayQuad(1, background);

    m_light = m_scene->createPointLight("Light1");
    m_light->setPosition(0, 500, 600);
    m_light->setAmbientColor(0.2f, 0.2f, 0.2f, 0);
    m_light->setDiffuseColor(1, 1, 1, 0);
    m_light->setSpecularColor(1, 1, 1, 0);
    m_light->setSquaredAttenuation(0.0000001f);
    m_light->disableShadows();
    m_light->show();
    m_scene->addLight(m_light);

    // Throws with the node and file names when a model is missing.
    for (int i = 0; i < 5; ++i)
        m_ngons[i] = RequireModel(*m_scene, SCENE_FILE, NGON_NAMES[i]);

    m_startOperator.reset(new StartOperator);
    m_blur.reset(new BlurFilter);
    // The chain runs start -> blur -> final, and the final operator draws into the render window.
    m_blur->setInput(m_startOperator.dumb());
    m_finalOperator.reset(new FinalOperator(GetEngine().getRenderWindow()));
    m_finalOperator->setInput(m_blur.dumb());
}

void Bloem::sync(unsigned char, float) {}

void Bloem::update(float time)
{
    // Oscillates between 0.2 and 1.0 with a period of 2π seconds.
    m_blur->setScale(0.6f + 0.4f * std::cos(time));

    // Slides 65 units per second from x = -850: at t = 10, x = -200.
    const float x = -850 + 50 * 1.3f * time;
    m_camera->setPosition(x, 500, 400);
    m_camera->setUp(0, 1, 0);
    m_camera->setTarget(x, 500, 0);

    const float a = 0.8f * time;
    // Phase offsets make the flowers rock out of step, each by ±0.5 rad about x.
    const float phases[5] = {0, 2, 3, 4, 5};
    for (int i = 0; i < 5; ++i)
        m_ngons[i]->setRotation(0.5f * std::cos(a + phases[i]), 0, 0);

    Matrix4 bands;
    // Both bands share this matrix, so they slide together at 0.4 per second.
    bands.setTranslation(-5 + 0.4f * time, 0, 0);
    m_shadowQuad->getMaterial()->setVar("overlayTransform", bands);
    m_frontQuad->getMaterial()->setVar("overlayTransform", bands);

    m_scene->update();
    RendererBase* renderer = GetRenderer();
    Ptr<RenderTexture2D> buffer = GetTextureManager()->getTemporaryBuffer();
    renderer->setRenderTarget(buffer);
    renderer->clear();
    // Background and shadow band go into the buffer under the scene and are blurred with it.
    renderer->renderWithMaterialPass(*m_backgroundQuad);
    renderer->renderWithMaterialPass(*m_shadowQuad);
    renderer->beginScene();
    m_scene->render();
    // The buffer must be handed over before execute reads it.
    m_startOperator->setBuffer(buffer);
    m_finalOperator->execute();
    // Drawn after the chain, so the front band escapes the blur.
    renderer->renderWithMaterialPass(*m_frontQuad);
    renderer->endScene();
}

}
