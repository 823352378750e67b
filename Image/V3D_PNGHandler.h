#pragma once
// PNG files ("png", "ping") through libpng: 8-bit RGB and RGBA are read and written.
#include "V3D_ImageHandler.h"

namespace Vantor3D {

class PNGHandler : public ImageHandler {
public:
    bool canHandle(const std::string& extension) const override;
    void readImage(Image& image) override;
    void writeImage(const Image& image) override;
};

}
