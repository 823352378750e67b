#pragma once
// Uncompressed Targa files ("tga", "targa"): true colour and 8-bit colour-mapped are read,
// 24- and 32-bit images are written. Files hold blue, green, red[, alpha] per pixel.
#include "V3D_ImageHandler.h"

namespace Vantor3D {

class TARGAHandler : public ImageHandler {
public:
    bool canHandle(const std::string& extension) const override;
    void readImage(Image& image) override;
    void writeImage(const Image& image) override;
};

}
