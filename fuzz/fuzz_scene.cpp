// The scene reader on an in-memory stream, for a scene named as if loaded from
// "scene/scene.xml": its models find the side file of a model named "box" in "scene".
#include "FuzzSupport.h"
#include "FuzzInputs.h"
#include "V3D_EngineBase.h"
#include "V3D_Factory.h"
#include "V3D_Scene.h"

#include <cstdlib>
#include <sstream>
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
    Fuzz::Engine engine;
    Fuzz::Refusable([&] {
        std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
        Ptr<Scene> scene = GetFactory()->createScene("scene/scene.xml");
        scene->setPath(Path("scene"));
        scene->load(in);
    });
    return 0;
}
