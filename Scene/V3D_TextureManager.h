#pragma once

namespace Vantor3D {

// Owned and deleted by the engine singleton.
class TextureManager {
public:
    TextureManager() = default;
    TextureManager(const TextureManager&) = delete;
    TextureManager& operator=(const TextureManager&) = delete;
    virtual ~TextureManager() = default;
};

}
