// Inputs the fuzz targets found, each read the way its target reads it.
#include "ExpectThrow.h"
#include "ImageFixtures.h"
#include "V3D_JPEGHandler.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Vantor3D;

namespace {

std::string Fixture(const std::string& name)
{
    return Fixtures::ReadFile(std::string(V3D_FIXTURES) + "/" + name);
}

}

// A 203-byte file whose header claims 23568 x 13316 pixels: its scan ends at once, and
// padding the rest with grey took longer than the fuzzer's timeout.
TEST(FuzzRegressions, JPEGScanCutShortIsRefused)
{
    std::istringstream in(Fixture("jpeg/huge-truncated-scan.jpg"), std::ios::binary);
    JPEGHandler handler;
    handler.setInputStream(&in);
    Image image;
    EXPECT_TRUE(ThrowsWith<GeneralException>([&] { handler.readImage(image); }, "Unable to load image"));
}
