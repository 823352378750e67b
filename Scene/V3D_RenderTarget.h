#pragma once
#include "V3D_SharedObject.h"

namespace Vantor3D {

// Anything the renderer draws into.
class RenderTarget : public SharedObject {
public:
    RenderTarget() = default;
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;
    ~RenderTarget() override = default;
};

}
