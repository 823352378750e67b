// The ".surf" loader as a model uses it: the side file, then the surface's XML element.
// The input is the side file, optionally followed by Marker and the XML element.
#include "FuzzSupport.h"
#include "FuzzInputs.h"
#include "V3D_BinSerialization.h"
#include "V3D_Serialization.h"
#include "V3D_TriangleList.h"

#include <sstream>

using namespace Vantor3D;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t marker = input.find(Fuzz::SurfaceXMLMarker);
    const std::string binary = input.substr(0, marker);
    const std::string xml =
        marker == std::string::npos ? "<SURFACE/>" : input.substr(marker + Fuzz::SurfaceXMLMarker.size());
    Fuzz::Refusable([&] {
        Ptr<TriangleList> surface(new TriangleList("quad", 0, 0));
        std::istringstream in(binary, std::ios::binary);
        {
            BinDeserializer deserializer(in);
            deserializer.readChunk(SURFACECHUNK_SURFACE, *surface);
        }
        std::istringstream xmlIn(xml);
        Deserializer xmlDeserializer(xmlIn);
        if (xmlDeserializer.beginElement("SURFACE"))
            surface->deserializeWithScene(nullptr, xmlDeserializer);
    });
    return 0;
}
