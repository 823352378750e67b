/*
 * Render target backed by a 2D texture. Width and height are read from the texture on each call,
 * so they follow whatever the texture reports.
 */
#pragma once
#include "V3D_Ptr.h"
#include "V3D_RenderTexture.h"
#include "V3D_Texture2DBase.h"

#include <string>

namespace Vantor3D {

class RenderTexture2D : public RenderTexture {
public:
    RenderTexture2D(const std::string& name, int width, int height);
    ~RenderTexture2D() override = default;

    int getWidth() const override { return m_texture->getWidth(); }
    int getHeight() const override { return m_texture->getHeight(); }
    Ptr<Texture2DBase> getTexture() const { return m_texture; }

private:
    Ptr<Texture2DBase> m_texture;
};

}
