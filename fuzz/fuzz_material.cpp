// The material reader on an in-memory stream, through the factory's material as its loader
// makes it.
#include "FuzzSupport.h"
#include "V3D_EngineBase.h"
#include "V3D_Factory.h"
#include "V3D_Material.h"
#include "V3D_Serialization.h"

#include <sstream>

using namespace Vantor3D;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::EnterScratchDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Engine engine;
    Fuzz::Refusable([&] {
        std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
        Ptr<Material> material = GetFactory()->createMaterial("");
        Deserializer deserializer(in);
        deserializer.readObject("MATERIAL", *material);
    });
    return 0;
}
