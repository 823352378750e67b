#pragma once
#include "V3D_SharedObject.h"

namespace Vantor3D {

// Owned and deleted by the engine singleton.
class RendererBase : public SharedObject {
public:
    RendererBase() = default;
    RendererBase(const RendererBase&) = delete;
    RendererBase& operator=(const RendererBase&) = delete;
    ~RendererBase() override = default;
};

}
