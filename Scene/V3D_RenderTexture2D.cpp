/*
 * Makes a named one-level 2D render-target texture of the given size and creates its device
 * texture at once. The 1D, 3D and cube constructors do not do this.
 */
#include "V3D_RenderTexture2D.h"

#include "V3D_EngineBase.h"
#include "V3D_Factory.h"

namespace Vantor3D {

RenderTexture2D::RenderTexture2D(const std::string& name, int width, int height)
    : m_texture(GetFactory()->createTexture2D(name))
{
    m_texture->setUsage(TEXTUREUSAGE_RENDERTARGET);
    m_texture->setNumLevels(1);
    m_texture->setDimensions(width, height);
    // The device texture exists when the constructor returns.
    m_texture->create();
}

}
