/*
 * Light's construction, shadow-volume discovery and serialization. findLightInteractions rebuilds
 * this light's volumes by scanning the scene's objects, skips non-models, non-casters and surfaces
 * too large for the shadow stream, and chains each new volume into the light's list and onto its
 * model. updateShadowVolumes then walks that list. Serialization writes the Node base first and
 * then the three colours.
 */
#include "V3D_Light.h"

#include "V3D_Log.h"
#include "V3D_Model.h"
#include "V3D_Scene.h"
#include "V3D_Serialization.h"
#include "V3D_ShadowVolume.h"

namespace Vantor3D {

Light::Light(Scene* scene, const std::string& name, NodeType type)
    : Node(scene, name, type), m_ambient(0, 0, 0, 1), m_diffuse(1, 1, 1, 1), m_specular(1, 1, 1, 1), m_shadows(true)
{
}

Light::Light(const Light& light)
    : Node(light),
      m_ambient(light.m_ambient),
      m_diffuse(light.m_diffuse),
      m_specular(light.m_specular),
      m_shadows(light.m_shadows)
{
}

Light::~Light()
{
    DeleteLitVolumes(*this);
}

void Light::findLightInteractions()
{
    // With shadows off, the volumes already made are kept.
    if (!m_shadows)
        return;
    LogMessage("Finding light interactions for light " + m_name);
    // Earlier volumes go first, so a second call makes no duplicates.
    DeleteLitVolumes(*this);
    uint32_t count = 0;
    ShadowVolume* last = nullptr;
    for (Scene::ObjectIterator object = m_scene->objectsBegin(); object != m_scene->objectsEnd(); ++object) {
        Model* model = object->dumb();
        // Objects that are not models, or do not cast shadows, get no volume.
        if (model->getType() != NODETYPE_MODEL || !model->castsShadow())
            continue;
        // A model too large for the shadow stream is logged as a warning and skipped; a model
        // without a surface still gets a volume.
        if (model->hasSurface() && !ShadowVolume::FitsShadowStream(model->getSurface()->getNumVertices())) {
            LogChannelMessage(LOGCHANNEL_WARNING, "Model '" + model->getName() + "' has " +
                                                      toString(model->getSurface()->getNumVertices()) +
                                                      " vertices, too many to cast a shadow");
            continue;
        }
        ShadowVolume* volume = new ShadowVolume(m_scene, model, this);
        // Each volume is chained after the one made before it, the first after nullptr.
        volume->appendToLight(last);
        volume->pushToCaster();
        last = volume;
        ++count;
    }
    LogMessage("Found " + toString(count) + " light interactions");
}

void Light::updateShadowVolumes()
{
    // Follows getNextInLight until a null link; an empty list does nothing.
    for (ShadowVolume* volume = m_shadowVolumes; volume; volume = volume->getNextInLight())
        volume->update();
}

void Light::serialize(Serializer& serializer)
{
    Node::serialize(serializer);
    // m_shadows is not written, so a light that is read back keeps the shadows value it already
    // had.
    serializer.writeValue("AMBIENTCOLOR", m_ambient);
    serializer.writeValue("DIFFUSECOLOR", m_diffuse);
    serializer.writeValue("SPECULARCOLOR", m_specular);
}

void Light::deserialize(Deserializer& deserializer)
{
    Node::deserialize(deserializer);
    deserializer.readValue("AMBIENTCOLOR", m_ambient);
    deserializer.readValue("DIFFUSECOLOR", m_diffuse);
    deserializer.readValue("SPECULARCOLOR", m_specular);
}

}
