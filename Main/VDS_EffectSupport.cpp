#include "VDS_EffectSupport.h"

#include "VDS_BlendWeights.h"

#include "V3D_Camera.h"
#include "V3D_EngineBase.h"
#include "V3D_Factory.h"
#include "V3D_FinalOperator.h"
#include "V3D_GlowFilter.h"
#include "V3D_Material.h"
#include "V3D_Model.h"
#include "V3D_PointLight.h"
#include "V3D_RenderTexture2D.h"
#include "V3D_RenderWindowBase.h"
#include "V3D_RendererBase.h"
#include "V3D_Scene.h"
#include "V3D_StartOperator.h"
#include "V3D_Surface.h"
#include "V3D_TextureManager.h"
#include "V3D_TriangleList.h"

namespace Vantor3D {

Ptr<Surface> CreateOverlayQuad(const std::string& passName)
{
    Ptr<Material> material = GetFactory()->createMaterial("Test");
    material->setShininess(15);
    material->setAmbientColor(0.5f, 0.5f, 0.5f, 0.5f);
    material->setPassName(passName);
    material->setVar("overlayTransform", Matrix4());
    Ptr<Surface> quad = CreateQuad(1, 1, true);
    quad->setMaterial(material);
    return quad;
}

Ptr<PointLight> AddPointLight(Scene& scene, const Vector3& position, const Color4& ambient, const Color4& diffuse)
{
    Ptr<PointLight> light = scene.createPointLight("light1");
    light->setPosition(position);
    light->setAmbientColor(ambient);
    light->setDiffuseColor(diffuse);
    light->setSpecularColor(1, 1, 1, 0);
    light->setSquaredAttenuation(0.0000001f);
    light->disableShadows();
    light->show();
    scene.addLight(light);
    return light;
}

Ptr<Camera> FindSceneCamera(Scene& scene)
{
    scene.addCamera(scene.createCamera("camera"));
    return scene.findCamera("cam01");
}

FinalOperator* ConnectGlowChain(StartOperator& start, GlowFilter& glow, Filter& filter)
{
    glow.setInput(&start);
    filter.setInput(&glow);
    FinalOperator* final = new FinalOperator(GetEngine().getRenderWindow());
    final->setInput(&filter);
    return final;
}

Ptr<Model> PrepareBlendModel(Scene& scene, const std::string& name)
{
    Ptr<Model> model = scene.getModel(name);
    model->getSurface()->getMaterial()->setPassName("Blend");
    ComputeBlendWeights(*model->getSurface(), Vector3(0, 0, 0));
    return model;
}

void ActivateCamera(Scene& scene, Ptr<Camera> camera)
{
    camera->updateMatrices();
    scene.setActiveCamera(camera);
}

void RenderSceneFrame(Scene& scene, StartOperator& start, FinalOperator& final, Surface* overlay)
{
    scene.update();
    RendererBase* renderer = GetRenderer();
    Ptr<RenderTexture2D> buffer = GetTextureManager()->getTemporaryBuffer();
    renderer->setRenderTarget(buffer);
    renderer->clear();
    renderer->beginScene();
    scene.render();
    start.setBuffer(buffer);
    final.execute();
    if (overlay)
        renderer->renderWithMaterialPass(*overlay);
    renderer->endScene();
}

}
