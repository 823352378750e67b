#pragma once
// Copies a B, G, R, A image (type 3) into locked texture memory.
#include "V3D_Image.h"

#include <cstdint>

namespace Vantor3D {

// rowBytes from each image row into destination rows pitch bytes apart.
void CopyTexelRows(const Image& image, int rowBytes, uint8_t* destination, int pitch);
// Packs every pixel to a little-endian R5G6B5 word.
void PackTexelsR5G6B5(const Image& image, uint8_t* destination, int pitch);

}
