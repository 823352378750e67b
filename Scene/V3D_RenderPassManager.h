#pragma once

namespace Vantor3D {

// Owned and deleted by the engine singleton.
class RenderPassManager {
public:
    RenderPassManager() = default;
    RenderPassManager(const RenderPassManager&) = delete;
    RenderPassManager& operator=(const RenderPassManager&) = delete;
    virtual ~RenderPassManager() = default;
};

}
