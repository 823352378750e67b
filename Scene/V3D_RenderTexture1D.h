/*
 * Render target backed by a 1D texture. Its width comes from the texture, and its height stays 0
 * from RenderTarget.
 */
#pragma once
#include "V3D_Ptr.h"
#include "V3D_RenderTexture.h"
#include "V3D_Texture1DBase.h"

#include <string>

namespace Vantor3D {

class RenderTexture1D : public RenderTexture {
public:
    explicit RenderTexture1D(const std::string& name);
    ~RenderTexture1D() override = default;

    int getWidth() const override { return m_texture->getWidth(); }
    Ptr<Texture1DBase> getTexture() const { return m_texture; }

private:
    Ptr<Texture1DBase> m_texture;
};

}
