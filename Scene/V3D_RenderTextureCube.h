/*
 * Render target backed by a cube texture. It overrides neither size getter, so width and height
 * stay 0.
 */
#pragma once
#include "V3D_Ptr.h"
#include "V3D_RenderTexture.h"
#include "V3D_TextureCubeBase.h"

#include <string>

namespace Vantor3D {

class RenderTextureCube : public RenderTexture {
public:
    explicit RenderTextureCube(const std::string& name);
    ~RenderTextureCube() override = default;

    Ptr<TextureCubeBase> getTexture() const { return m_texture; }

private:
    Ptr<TextureCubeBase> m_texture;
};

}
