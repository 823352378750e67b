/*
 * Creates a named 3D texture through the factory, marked for render-target use, with one level.
 */
#include "V3D_RenderTexture3D.h"

#include "V3D_EngineBase.h"
#include "V3D_Factory.h"

namespace Vantor3D {

RenderTexture3D::RenderTexture3D(const std::string& name) : m_texture(GetFactory()->createTexture3D(name))
{
    m_texture->setUsage(TEXTUREUSAGE_RENDERTARGET);
    m_texture->setNumLevels(1);
}

}
