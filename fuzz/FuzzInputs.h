#pragma once
// Layouts of composite fuzz inputs, shared by the targets and the seed maker.
#include "V3D_Surface.h"

#include <string>

namespace Fuzz {

// Separates a ".surf" file from the surface's XML element in one input.
const std::string SurfaceXMLMarker = std::string("\0<XML>\0", 7);

// The surface as its ".surf" side file.
std::string SurfaceFile(Vantor3D::Surface& surface);
// The side file of the unit cube the scene target's model "box" loads.
std::string BoxSurfaceFile();

}
