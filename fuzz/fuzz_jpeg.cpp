// The JPEG handler reading from an in-memory stream, as the image manager hands it a file.
#include "FuzzSupport.h"
#include "V3D_JPEGHandler.h"

#include <sstream>

using namespace Vantor3D;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Refusable([&] {
        std::istringstream in(std::string(reinterpret_cast<const char*>(data), size), std::ios::binary);
        JPEGHandler handler;
        handler.setInputStream(&in);
        Image image;
        handler.readImage(image);
    });
    return 0;
}
