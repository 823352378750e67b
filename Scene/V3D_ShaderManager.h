#pragma once

namespace Vantor3D {

// Owned and deleted by the engine singleton.
class ShaderManager {
public:
    ShaderManager() = default;
    ShaderManager(const ShaderManager&) = delete;
    ShaderManager& operator=(const ShaderManager&) = delete;
    virtual ~ShaderManager() = default;
};

}
