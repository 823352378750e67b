#pragma once
// Reads JPEG files ("jpg", "jpeg") through the JPEG library; writing is not supported.
#include "V3D_ImageHandler.h"

namespace Vantor3D {

class JPEGHandler : public ImageHandler {
public:
    bool canHandle(const std::string& extension) const override;
    void readImage(Image& image) override;
};

}
