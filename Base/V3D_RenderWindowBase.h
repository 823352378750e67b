#pragma once
#include "V3D_RenderTarget.h"

namespace Vantor3D {

// The window the engine renders into; shared through Ptr, released last at shutdown.
class RenderWindowBase : public RenderTarget {
public:
    RenderWindowBase() = default;
    ~RenderWindowBase() override = default;
};

}
