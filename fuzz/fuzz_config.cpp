// The "config.xml" reader.
#include "FuzzSupport.h"
#include "V3D_Config.h"
#include "V3D_Serialization.h"

#include <sstream>

using namespace Vantor3D;

// The bytes are read as an XML stream into a Config from its CONFIG element; an engine exception
// counts as refusal.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Refusable([&] {
        std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
        Deserializer deserializer(in);
        Config config;
        deserializer.readObject("CONFIG", config);
    });
    return 0;
}
