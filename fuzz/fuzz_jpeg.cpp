// The JPEG handler reading from an in-memory stream, as the image manager hands it a file.
#include "FuzzSupport.h"
#include "V3D_JPEGHandler.h"
#include "ijl.h"

#include <cstdlib>
#include <sstream>

using namespace Vantor3D;

namespace {

// The handler makes the image as large as the header says, and a few bytes of arithmetic-coded
// data may legally claim hundreds of megapixels, decoded from zeros past their end: such an
// input measures the fuzzer's memory limit, not the reader.
const int64_t MaxPixels = 16 * 1024 * 1024;

bool ClaimsTooManyPixels(const uint8_t* data, size_t size)
{
    JPEG_CORE_PROPERTIES properties;
    if (ijlInit(&properties) != IJL_OK)
        std::abort();
    properties.JPGBytes = data;
    properties.JPGSizeBytes = uint32_t(size);
    const bool tooMany = ijlRead(&properties, IJL_JBUFF_READPARAMS) == IJL_OK &&
                         int64_t(properties.JPGWidth) * properties.JPGHeight > MaxPixels;
    ijlFree(&properties);
    return tooMany;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (ClaimsTooManyPixels(data, size))
        return 0;
    Fuzz::Refusable([&] {
        std::istringstream in(std::string(reinterpret_cast<const char*>(data), size), std::ios::binary);
        JPEGHandler handler;
        handler.setInputStream(&in);
        Image image;
        handler.readImage(image);
    });
    return 0;
}
