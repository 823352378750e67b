/*
 * Sets up the engine singleton for content builds: the constructor creates it, initializes it and
 * installs a texture manager, and the destructor destroys it.
 */
#include "ContentEngine.h"

#include "EngineTestAccess.h"
#include "V3D_EngineBase.h"
#include "V3D_TextureManager.h"

namespace Content {

ContentEngine::ContentEngine()
{
    Vantor3D::EngineBase::Create("VANTOR", 0);
    Vantor3D::GetEngine().initialize();
    Vantor3D::EngineTestAccess::setTextureManager(new Vantor3D::TextureManager);
}

ContentEngine::~ContentEngine()
{
    Vantor3D::EngineTestAccess::destroy();
}

} // namespace Content
