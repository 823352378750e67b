#pragma once
// The pictures and bands the scene effects draw: a quad with a material of its own, textured
// from the image search paths and drawn through one of the overlay passes.
#include "V3D_Ptr.h"

#include <string>

namespace Vantor3D {

class Material;
class Surface;

// Textures of maps 0 and 1 by file name; no map 1 when it is null.
Ptr<Material> CreateOverlayMaterial(const std::string& name, const std::string& passName, const char* map0,
                                    const char* map1 = nullptr);
// The quad spans x from -halfWidth to halfWidth; halfWidth 1 is full screen.
Ptr<Surface> CreateOverlayQuad(float halfWidth, Ptr<Material> material);

}
