/*
 * Render target backed by a 3D texture. It reports the texture's width and height; the target has
 * no accessor for depth.
 */
#pragma once
#include "V3D_Ptr.h"
#include "V3D_RenderTexture.h"
#include "V3D_Texture3DBase.h"

#include <string>

namespace Vantor3D {

class RenderTexture3D : public RenderTexture {
public:
    explicit RenderTexture3D(const std::string& name);
    ~RenderTexture3D() override = default;

    int getWidth() const override { return m_texture->getWidth(); }
    int getHeight() const override { return m_texture->getHeight(); }
    Ptr<Texture3DBase> getTexture() const { return m_texture; }

private:
    Ptr<Texture3DBase> m_texture;
};

}
