// The material reader, through the factory's loader on a file holding the input.
#include "FuzzSupport.h"
#include "V3D_EngineBase.h"
#include "V3D_Factory.h"
#include "V3D_Material.h"

using namespace Vantor3D;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::EnterScratchDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::WriteFile("material.xml", data, size);
    Fuzz::Engine engine;
    Fuzz::Refusable([] { GetFactory()->loadMaterial("material.xml"); });
    return 0;
}
