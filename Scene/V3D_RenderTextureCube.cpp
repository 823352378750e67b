/*
 * Creates a named cube texture through the factory, marked for render-target use, with one level.
 */
#include "V3D_RenderTextureCube.h"

#include "V3D_EngineBase.h"
#include "V3D_Factory.h"

namespace Vantor3D {

RenderTextureCube::RenderTextureCube(const std::string& name) : m_texture(GetFactory()->createTextureCube(name))
{
    m_texture->setUsage(TEXTUREUSAGE_RENDERTARGET);
    m_texture->setNumLevels(1);
}

}
