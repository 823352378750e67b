/*
 * Brings up the production's engine the way the program does. It creates the engine, enters the
 * run directory, sets up music and image search paths once per process, initialises and configures
 * the engine on the first adapter, and then switches on the program's render passes.
 */
#include "ProductionEngine.h"

#include "V3D_Config.h"
#include "V3D_DisplayMode.h"
#include "V3D_EngineBase.h"
#include "V3D_ImageManager.h"
#include "V3D_Path.h"
#include "V3D_RendererBase.h"
#include "VDS_Player.h"

#include <cstdlib>
#include <filesystem>

namespace Vantor3D {

void StartProductionEngine(const char* configName, uint32_t width, uint32_t height)
{
    // An overwrite flag of 0 keeps any SDL_AUDIODRIVER value that is already set.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    EngineBase::Create("VANTOR", 1);
    std::filesystem::current_path(V3D_RUN_DIR);
    // A function-local static initialiser runs only on the first call, so later starts in the same
    // process neither reload the music nor add the search paths again.
    static const bool once = [] {
        Player::getInstance().getMusic().load("track.ogg");
        ImageManager::getInstance().addSearchPath(Path("./textures", '/'));
        ImageManager::getInstance().addSearchPath(Path("./maps", '/'));
        return true;
    }();
    (void)once;
    GetEngine().initialize();
    GetEngine().configure(*GetEngine().adapterBegin(),
                          Config(configName, "party", DisplayMode(width, height, 3, 60), nullptr, 1, true));
    RendererBase* renderer = GetRenderer();
    renderer->setAmbientPass(true);
    renderer->setLighting(true);
    renderer->setShadows(true);
    renderer->setRenderFlag4(false);
    renderer->setShadowVolumeColorWrite(true);
}

}
