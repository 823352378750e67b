/*
 * Exercises the ijl JPEG decoding interface in the order the engine uses it. ijlInit prepares a
 * properties block, JPGBytes and JPGSizeBytes point it at an in-memory file, and ijlRead with
 * IJL_JBUFF_READPARAMS fills in the dimensions and channel count. The caller then describes a
 * destination buffer in the DIB fields and reads again with IJL_JBUFF_READWHOLEIMAGE, and ijlFree
 * ends the sequence. The tests check that pixels land in padded rows, that channel counts are
 * reported, and that every failure comes back as an error code with nothing written to stderr.
 */
#include "ImageFixtures.h"
#include "ijl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace Fixtures;

namespace {

// Keeps the result of each read step; image stays IJL_OK whenever the parameter read fails,
// because the pixel read is skipped.
struct Decoded {
    IJLERR params, image;
    JPEG_CORE_PROPERTIES properties;
};

// The whole sequence the engine uses, decoding into rows with pad bytes.
Decoded Decode(const std::string& file, std::vector<uint8_t>& dest, int32_t pad)
{
    Decoded d;
    EXPECT_EQ(ijlInit(&d.properties), IJL_OK);
    d.properties.JPGBytes = reinterpret_cast<const uint8_t*>(file.data());
    d.properties.JPGSizeBytes = uint32_t(file.size());
    d.params = ijlRead(&d.properties, IJL_JBUFF_READPARAMS);
    d.image = IJL_OK;
    if (d.params == IJL_OK) {
        // Each row is width*3+pad bytes, so 40x24 with pad 5 needs 24*125 = 3000 bytes; filling
        // with 0xAB shows afterwards which pad bytes the decoder left alone.
        dest.assign(size_t(d.properties.JPGHeight) * size_t(d.properties.JPGWidth * 3 + pad), 0xAB);
        d.properties.DIBBytes = dest.data();
        d.properties.DIBWidth = d.properties.JPGWidth;
        d.properties.DIBHeight = d.properties.JPGHeight;
        d.properties.DIBChannels = 3;
        d.properties.DIBColor = IJL_RGB;
        d.properties.DIBPadBytes = pad;
        d.properties.JPGColor = IJL_YCBCR;
        d.image = ijlRead(&d.properties, IJL_JBUFF_READWHOLEIMAGE);
    }
    // Runs whether or not the reads succeeded, so each Decode call ends the sequence it started.
    EXPECT_EQ(ijlFree(&d.properties), IJL_OK);
    return d;
}

}

TEST(JPEGLibrary, DecodesParametersThenPixelsIntoPaddedRows)
{
    const int width = 40, height = 24;
    const Bytes source = Gradient(width, height, 3);
    const std::string file = EncodeJPEG(width, height, 3, source, 98);
    std::vector<uint8_t> dest;
    testing::internal::CaptureStderr();
    const Decoded d = Decode(file, dest, 5);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(d.params, IJL_OK);
    EXPECT_EQ(d.image, IJL_OK);
    EXPECT_EQ(d.properties.JPGWidth, width);
    EXPECT_EQ(d.properties.JPGHeight, height);
    EXPECT_EQ(d.properties.JPGChannels, 3);
    int worst = 0;
    for (int y = 0; y < height; ++y) {
        // Steps by the padded stride (125 bytes for width 40) while the source is compared at its
        // unpadded offset.
        const uint8_t* row = dest.data() + y * (width * 3 + 5);
        for (int i = 0; i < width * 3; ++i)
            worst = std::max(worst, std::abs(int(row[i]) - int(source[size_t(y * width * 3 + i)])));
        for (int i = width * 3; i < width * 3 + 5; ++i)
            EXPECT_EQ(row[i], 0xAB);
    }
    // JPEG is lossy, so each byte may differ from the source by up to 8; the pad bytes, however,
    // must be exactly untouched.
    EXPECT_LE(worst, 8);
}

TEST(JPEGLibrary, ReportsChannelsOfGreyAndCMYKFiles)
{
    const std::string grey = EncodeJPEG(8, 8, 1, Gradient(8, 8, 1));
    const std::string cmyk = EncodeJPEG(8, 8, 4, Gradient(8, 8, 4));
    // Each pair is a file and the channel count that the parameter read must report for it.
    for (const auto& c : {std::make_pair(&grey, 1), std::make_pair(&cmyk, 4)}) {
        JPEG_CORE_PROPERTIES properties;
        ASSERT_EQ(ijlInit(&properties), IJL_OK);
        properties.JPGBytes = reinterpret_cast<const uint8_t*>(c.first->data());
        properties.JPGSizeBytes = uint32_t(c.first->size());
        EXPECT_EQ(ijlRead(&properties, IJL_JBUFF_READPARAMS), IJL_OK);
        EXPECT_EQ(properties.JPGChannels, c.second);
        EXPECT_EQ(ijlFree(&properties), IJL_OK);
    }
}

TEST(JPEGLibrary, FailuresComeBackAsErrorCodesSilently)
{
    const std::string good = EncodeJPEG(16, 16, 3, Gradient(16, 16, 3));
    std::vector<uint8_t> dest;
    testing::internal::CaptureStderr();

    EXPECT_EQ(Decode("not a jpeg at all", dest, 0).params, IJL_BAD_HEADER);
    // Only 40 bytes remain, so the failure already shows up while reading parameters.
    EXPECT_EQ(Decode(good.substr(0, 40), dest, 0).params, IJL_TRUNCATED_DATA);
    // Cut inside the scan: libjpeg alone would pad the picture with grey and succeed.
    const std::string large = EncodeJPEG(128, 128, 3, Gradient(128, 128, 3));
    // Three quarters of the file keeps the whole header, so the parameters read fine and only the
    // pixel read reports truncation.
    const Decoded truncated = Decode(large.substr(0, large.size() * 3 / 4), dest, 0);
    EXPECT_EQ(truncated.params, IJL_OK);
    EXPECT_EQ(truncated.image, IJL_TRUNCATED_DATA);

    JPEG_CORE_PROPERTIES properties;
    EXPECT_EQ(ijlRead(nullptr, IJL_JBUFF_READPARAMS), IJL_INVALID_ARGUMENT);
    ASSERT_EQ(ijlInit(&properties), IJL_OK);
    // No input has been set on this freshly initialised block yet, so the buffer is refused.
    EXPECT_EQ(ijlRead(&properties, IJL_JBUFF_READPARAMS), IJL_BAD_BUFFER);
    properties.JPGBytes = reinterpret_cast<const uint8_t*>(good.data());
    properties.JPGSizeBytes = uint32_t(good.size());
    EXPECT_EQ(ijlRead(&properties, IJLIOTYPE(99)), IJL_UNSUPPORTED_IOTYPE);
    // A destination that does not match the picture is refused, not written past.
    std::vector<uint8_t> small(8 * 8 * 3);
    properties.DIBBytes = small.data();
    properties.DIBWidth = 8;
    properties.DIBHeight = 8;
    properties.DIBChannels = 3;
    properties.DIBColor = IJL_RGB;
    EXPECT_EQ(ijlRead(&properties, IJL_JBUFF_READWHOLEIMAGE), IJL_BAD_DESTINATION);
    properties.DIBChannels = 4;
    EXPECT_EQ(ijlRead(&properties, IJL_JBUFF_READWHOLEIMAGE), IJL_BAD_DESTINATION);
    EXPECT_EQ(ijlFree(&properties), IJL_OK);
    // A second free, or a read after freeing, reports that the block is no longer initialised.
    EXPECT_EQ(ijlFree(&properties), IJL_NOT_INITIALIZED);
    EXPECT_EQ(ijlRead(&properties, IJL_JBUFF_READPARAMS), IJL_NOT_INITIALIZED);

    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
