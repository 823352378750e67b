/*
 * Builds overlay pieces: a material whose map 0 feeds the ambient slot and whose optional map 1
 * feeds the diffuse slot, and a quad that wears the material.
 */
#include "VDS_OverlayQuad.h"

#include "V3D_EngineBase.h"
#include "V3D_Factory.h"
#include "V3D_Material.h"
#include "V3D_Scene.h"
#include "V3D_TextureManager.h"
#include "V3D_TriangleList.h"

namespace Vantor3D {

// Textures come from the texture manager by file name; the pass name picks which overlay pass
// renders the material.
Ptr<Material> CreateOverlayMaterial(const std::string& name, const std::string& passName, const char* map0,
                                    const char* map1)
{
    Ptr<Material> material = GetFactory()->createMaterial(name);
    material->setTexture(MAPTYPE_AMBIENT, GetTextureManager()->getTexture(map0));
    if (map1)
        material->setTexture(MAPTYPE_DIFFUSE, GetTextureManager()->getTexture(map1));
    material->setPassName(passName);
    return material;
}

Ptr<Surface> CreateOverlayQuad(float halfWidth, Ptr<Material> material)
{
    Ptr<Surface> quad(CreateQuad(halfWidth, 1, true));
    quad->setMaterial(material);
    return quad;
}

}
