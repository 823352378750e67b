/*
 * Declares the sub-surface, which keeps a pointer back to its surface and may carry its own index
 * and auxiliary index arrays. Both arrays stay absent until created, and the index getters
 * dereference without checking, so the has-check must come first.
 */
#pragma once
// An index range of a surface drawn with its own primitive kind and material.
#include "V3D_DataArray.h"
#include "V3D_Ptr.h"
#include "V3D_Resource.h"
#include "V3D_Surface.h"

namespace Vantor3D {

class Material;
class Scene;

class SubSurface : public Resource {
public:
    // Surface::addSubSurface makes these with the surface's primitive kind, and the surface's
    // destructor deletes them.
    SubSurface(Surface* surface, SurfaceType type);
    SubSurface(const SubSurface&) = delete;
    SubSurface& operator=(const SubSurface&) = delete;
    ~SubSurface() override;

    Surface* getSurface() const { return m_surface; }
    SurfaceType getType() const { return m_type; }
    void setType(SurfaceType type) { m_type = type; }
    Ptr<Material> getMaterial() const { return m_material; }
    void setMaterial(Ptr<Material> material) { m_material = material; }

    // Attaches a new, empty index array.
    void createIndices();
    bool hasIndices() const { return !!m_indices; }
    IndexArray& getIndices() { return *m_indices; }
    IndexArray::Iterator indicesBegin() { return getIndices().begin(); }
    IndexArray::Iterator indicesEnd() { return getIndices().end(); }

    void createAuxIndices();
    bool hasAuxIndices() const { return !!m_auxIndices; }
    IndexArray& getAuxIndices() { return *m_auxIndices; }
    IndexArray::Iterator auxIndicesBegin() { return getAuxIndices().begin(); }
    IndexArray::Iterator auxIndicesEnd() { return getAuxIndices().end(); }

    void serialize(Serializer& serializer) override;
    // Reads the type, reads the indices only when an INDICES element exists, and resolves the
    // material by name through the scene.
    void deserializeWithScene(Scene* scene, Deserializer& deserializer);

private:
    Surface* m_surface;
    SurfaceType m_type;
    Ptr<Material> m_material;
    Ptr<IndexArray> m_indices;
    Ptr<IndexArray> m_auxIndices;
};

}
