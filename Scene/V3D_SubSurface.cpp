/*
 * Implements the sub-surface: index arrays it makes on demand, release of its renderer buffers
 * when it is destroyed, and XML storage of its type, material name and indices, with the material
 * looked up again through the scene when reading.
 */
#include "V3D_SubSurface.h"
#include "V3D_EngineBase.h"
#include "V3D_Material.h"
#include "V3D_RendererBase.h"
#include "V3D_Scene.h"
#include "V3D_Serialization.h"

namespace Vantor3D {

SubSurface::SubSurface(Surface* surface, SurfaceType type)
    : Resource("", RESOURCETYPE_SUBSURFACE), m_surface(surface), m_type(type)
{
}

SubSurface::~SubSurface()
{
    // Renderer buffers are released only when render data was attached.
    if (getRenderData())
        ReleaseRendererData([this](RendererBase& renderer) { renderer.releaseSubSurfaceBuffers(*this); });
}

void SubSurface::createIndices() { m_indices.reset(new IndexArray()); }
void SubSurface::createAuxIndices() { m_auxIndices.reset(new IndexArray()); }

void SubSurface::serialize(Serializer& serializer)
{
    serializer.setAttribute("TYPE", SurfaceTypeToString(m_type));
    if (m_material)
        serializer.setAttribute("MATERIAL", m_material->getName());
    if (hasIndices())
        serializer.writeObject("INDICES", *m_indices);
}

void SubSurface::deserializeWithScene(Scene* scene, Deserializer& deserializer)
{
    std::string type;
    deserializer.getAttribute("TYPE", type);
    // A name that is not in the table becomes the triangle list.
    m_type = StringToSurfaceType(type);
    if (deserializer.hasElement("INDICES")) {
        createIndices();
        deserializer.readObject("INDICES", *m_indices);
    }
    std::string material;
    deserializer.getAttribute("MATERIAL", material);
    // Without a scene, the material is left as it was.
    if (scene)
        m_material = scene->getMaterial(material);
}

}
