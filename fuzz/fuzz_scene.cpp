// The scene reader on a directory laid out here: the input as "scene/scene.xml" beside the
// side file of a model named "box".
#include "FuzzSupport.h"
#include "FuzzInputs.h"
#include "V3D_EngineBase.h"
#include "V3D_Factory.h"
#include "V3D_Scene.h"

#include <cstdlib>
#include <sys/stat.h>

using namespace Vantor3D;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::EnterScratchDirectory();
    if (mkdir("scene", 0755) != 0)
        std::abort();
    Fuzz::WriteFile("scene/box.surf", Fuzz::BoxSurfaceFile());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::WriteFile("scene/scene.xml", data, size);
    Fuzz::Engine engine;
    Fuzz::Refusable([] { GetFactory()->loadScene("scene/scene.xml"); });
    return 0;
}
