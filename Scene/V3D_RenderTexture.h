#pragma once
// Groups the texture-backed render targets.
#include "V3D_RenderTarget.h"

namespace Vantor3D {

class RenderTexture : public RenderTarget {
public:
    ~RenderTexture() override = default;
};

}
