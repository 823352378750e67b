// The render-pass reader on an in-memory stream, through the factory's pass as its loader
// makes it.
#include "FuzzSupport.h"
#include "V3D_EngineBase.h"
#include "V3D_Factory.h"
#include "V3D_RenderPass.h"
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
        Ptr<RenderPass> pass = GetFactory()->createRenderPass("");
        Deserializer deserializer(in);
        deserializer.readObject("PASS", *pass);
    });
    return 0;
}
