#pragma once
#include "V3D_EngineBase.h"

namespace Vantor3D {

// The Direct3D engine: makes the real subsystems in its overrides of the engine's operations.
class EngineD3D : public EngineBase {
public:
    explicit EngineD3D(const char* name) : EngineBase(name, 1) {}
    ~EngineD3D() override = default;
};

}
