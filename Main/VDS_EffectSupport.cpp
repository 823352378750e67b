/*
 * Helpers the effects share. They build overlay materials and quads, add lights, look up required
 * scene nodes and files, wire post-processing chains and render one frame through them. Lookups
 * throw messages naming the node and the file, with FileProblem's note appended when it reports
 * something.
 */
#include "VDS_EffectSupport.h"

#include "VDS_BlendWeights.h"

#include "V3D_Camera.h"
#include "V3D_EngineBase.h"
#include "V3D_Factory.h"
#include "V3D_FileProblem.h"
#include "V3D_FinalOperator.h"
#include "V3D_GlowFilter.h"
#include "V3D_Material.h"
#include "V3D_Model.h"
#include "V3D_PointLight.h"
#include "V3D_RenderTexture2D.h"
#include "V3D_RenderWindowBase.h"
#include "V3D_RendererBase.h"
#include "V3D_Scene.h"
#include "V3D_Serialization.h"
#include "V3D_StartOperator.h"
#include "V3D_Surface.h"
#include "V3D_TextureManager.h"
#include "V3D_TriangleList.h"

#include <fstream>

namespace Vantor3D {

Ptr<Material> CreateOverlayMaterial(const std::string& name, const std::string& passName, const char* map0,
                                    const char* map1)
{
    Ptr<Material> material = GetFactory()->createMaterial(name);
    // Map 0 becomes the ambient map and map 1, when given, the diffuse map.
    material->setTexture(MAPTYPE_AMBIENT, GetTextureManager()->getTexture(map0));
    if (map1)
        material->setTexture(MAPTYPE_DIFFUSE, GetTextureManager()->getTexture(map1));
    material->setPassName(passName);
    return material;
}

Ptr<Surface> CreateOverlayQuad(float halfWidth, Ptr<Material> material)
{
    Ptr<Surface> quad = CreateQuad(halfWidth, 1, true);
    quad->setMaterial(material);
    return quad;
}

Ptr<Surface> CreateTestOverlay(const std::string& passName, const char* map0, const char* map1)
{
    Ptr<Material> material = CreateOverlayMaterial("Test", passName, map0, map1);
    material->setShininess(15);
    material->setAmbientColor(0.5f, 0.5f, 0.5f, 0.5f);
    material->setVar("overlayTransform", Matrix4());
    return CreateOverlayQuad(1, material);
}

Ptr<PointLight> AddPointLight(Scene& scene, const Vector3& position, const Color4& ambient, const Color4& diffuse)
{
    // Every light gets the same name, "light1".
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

namespace {

// Why the file gave too little, when the file itself is at fault (an empty one, say).
std::string FileNote(const std::string& fileName)
{
    const std::string problem = FileProblem(fileName);
    // An empty FileProblem result adds nothing to the message.
    return problem.empty() ? std::string() : " (" + problem + ")";
}

template <typename Node>
Ptr<Node> Required(Ptr<Node> node, const std::string& sceneFile, const char* kind, const std::string& name)
{
    // Produces, for example, "No model 'NGon03' in the scene file './scenes/bloem2/bloem.xml'"
    // plus any file note.
    if (!node)
        V3D_THROW(GeneralException,
                  std::string("No ") + kind + " '" + name + "' in the scene file '" + sceneFile + "'" + FileNote(sceneFile));
    return node;
}

}

Ptr<Camera> FindSceneCamera(Scene& scene, const std::string& sceneFile)
{
    // The added "camera" is not returned; the result is the file's "cam01".
    scene.addCamera(scene.createCamera("camera"));
    return RequireCamera(scene, sceneFile, "cam01");
}

Ptr<Camera> RequireCamera(const Scene& scene, const std::string& sceneFile, const std::string& name)
{
    return Required(scene.findCamera(name), sceneFile, "camera", name);
}

Ptr<Model> RequireModel(const Scene& scene, const std::string& sceneFile, const std::string& name)
{
    return Required(scene.getModel(name), sceneFile, "model", name);
}

Ptr<Material> LoadRequiredMaterial(const std::string& fileName)
{
    Ptr<Material> material = GetFactory()->loadMaterial(fileName);
    // The loader keeps the new material as created when the file has no MATERIAL element.
    std::ifstream file(fileName);
    Deserializer deserializer(file);
    if (!deserializer.hasElement("MATERIAL"))
        V3D_THROW(GeneralException, "No MATERIAL element in the material file '" + fileName + "'" + FileNote(fileName));
    return material;
}

FinalOperator* ConnectGlowChain(StartOperator& start, GlowFilter& glow, Filter& filter)
{
    glow.setInput(&start);
    filter.setInput(&glow);
    // Allocated here; the caller takes ownership.
    FinalOperator* final = new FinalOperator(GetEngine().getRenderWindow());
    final->setInput(&filter);
    return final;
}

Ptr<Model> PrepareBlendModel(Scene& scene, const std::string& sceneFile, const std::string& name)
{
    Ptr<Model> model = RequireModel(scene, sceneFile, name);
    // Checked before getSurface, which the following lines dereference.
    if (!model->hasSurface())
        V3D_THROW(GeneralException, "The model '" + name + "' of the scene file '" + sceneFile + "' has no surface");
    model->getSurface()->getMaterial()->setPassName("Blend");
    // Uses ComputeBlendWeights' ramp, 60 to 260 units from the origin.
    ComputeBlendWeights(*model->getSurface(), Vector3(0, 0, 0));
    return model;
}

void ActivateCamera(Scene& scene, Ptr<Camera> camera)
{
    // Matrices are brought up to date before the camera becomes active.
    camera->updateMatrices();
    scene.setActiveCamera(camera);
}

void RenderSceneFrame(Scene& scene, StartOperator& start, FinalOperator& final, Surface* overlay)
{
    // Order: update, borrow a buffer, render the scene into it, hand it to the chain, execute into
    // the window, then draw the overlay unprocessed and end the scene.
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
