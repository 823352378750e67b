/*
 * Creates a named 1D texture through the factory, marked for render-target use, with one level.
 */
#include "V3D_RenderTexture1D.h"

#include "V3D_EngineBase.h"
#include "V3D_Factory.h"

namespace Vantor3D {

RenderTexture1D::RenderTexture1D(const std::string& name) : m_texture(GetFactory()->createTexture1D(name))
{
    m_texture->setUsage(TEXTUREUSAGE_RENDERTARGET);
    m_texture->setNumLevels(1);
}

}
