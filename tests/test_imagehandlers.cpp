/*
 * Tests the TARGA, PNG and JPEG handlers over in-memory streams. It reads files built by the
 * fixtures, writes images and reads them back, and checks the exception type and message that each
 * malformed or unsupported file gives. Read and Write attach a stream to the handler for one call
 * through Streams, which detaches both streams again even when the call throws. Crc32 and WithSize
 * change the size stated in a PNG header while keeping its checksum valid, so only the stated size
 * is wrong. Expected pixels are written as R, G, B[, A], top row first.
 */
#include "ExpectThrow.h"
#include "ImageFixtures.h"
#include "V3D_ExceptionBase.h"
#include "V3D_JPEGHandler.h"
#include "V3D_PNGHandler.h"
#include "V3D_TARGAHandler.h"

#include <png.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>

using namespace Vantor3D;
using namespace Fixtures;

namespace {

Bytes Pixels(const Image& image)
{
    return Bytes(image.getData(), image.getData() + image.getSize());
}

// Points the handler at a stream for one call, also when the call throws.
struct Streams {
    Streams(ImageHandler& handler, std::istream* in, std::ostream* out) : m_handler(handler)
    {
        handler.setInputStream(in);
        handler.setOutputStream(out);
    }
    // Runs on unwinding too, so after a throwing call the handler holds no pointer to the
    // destroyed stream.
    ~Streams()
    {
        m_handler.setInputStream(nullptr);
        m_handler.setOutputStream(nullptr);
    }
    ImageHandler& m_handler;
};

Image Read(ImageHandler& handler, const std::string& file)
{
    std::istringstream in(file);
    Streams streams(handler, &in, nullptr);
    Image image;
    handler.readImage(image);
    return image;
}

std::string Write(ImageHandler& handler, const Image& image)
{
    std::ostringstream out;
    Streams streams(handler, nullptr, &out);
    handler.writeImage(image);
    return out.str();
}

// Bitwise checksum, low bit first: 0u - (crc & 1u) is all ones only when the low bit is set, so
// the polynomial is XORed in just then; the value starts and ends inverted.
uint32_t Crc32(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The same PNG claiming another size in its header (with a valid chunk CRC).
std::string WithSize(std::string png, uint32_t width, uint32_t height)
{
    // Width goes into bytes 16 to 19 and height into 20 to 23, most significant byte first; the
    // checksum is then computed over the 17 bytes from offset 12 and stored at 29 to 32.
    for (int i = 0; i < 4; ++i) {
        png[size_t(16 + i)] = char(width >> (24 - 8 * i));
        png[size_t(20 + i)] = char(height >> (24 - 8 * i));
    }
    const uint32_t crc = Crc32(png.substr(12, 17));
    for (int i = 0; i < 4; ++i)
        png[size_t(29 + i)] = char(crc >> (24 - 8 * i));
    return png;
}

Image Filled(int32_t width, int32_t height, int32_t type, const Bytes& pixels)
{
    Image image(width, height, type);
    EXPECT_EQ(size_t(image.getSize()), pixels.size());
    std::memcpy(image.getData(), pixels.data(), pixels.size());
    return image;
}

}

TEST(ImageHandlers, ExtensionsAreMatchedExactly)
{
    JPEGHandler jpeg;
    TARGAHandler targa;
    PNGHandler png;
    EXPECT_TRUE(jpeg.canHandle("jpg") && jpeg.canHandle("jpeg"));
    EXPECT_TRUE(targa.canHandle("tga") && targa.canHandle("targa"));
    EXPECT_TRUE(png.canHandle("png") && png.canHandle("ping"));
    // Matching is exact and case-sensitive: uppercase, a trailing space and a prefix are all
    // rejected.
    for (const char* other : {"JPG", "Png", "gif", "", "tga ", "pn"}) {
        EXPECT_FALSE(jpeg.canHandle(other));
        EXPECT_FALSE(targa.canHandle(other));
        EXPECT_FALSE(png.canHandle(other));
    }
    // A new handler holds no streams.
    EXPECT_EQ(png.getInputStream(), nullptr);
    EXPECT_EQ(png.getOutputStream(), nullptr);
}

TEST(TargaHandler, StandardFilesLoadWithTheirColours)
{
    TARGAHandler handler;
    // 2 x 2, 32 bits, bottom row first, each pixel blue, green, red, alpha.
    const Bytes bottomUp = {3, 2, 1, 4, 13, 12, 11, 14, 23, 22, 21, 24, 33, 32, 31, 34};
    // The file's upper row is its second one, 23,22,21,24 and 33,32,31,34, so it comes out first
    // as 21,22,23,24 and 31,32,33,34.
    Image rgba = Read(handler, TargaFile(2, 2, 2, 32, bottomUp));
    EXPECT_EQ(rgba.getFormat(), 2);
    EXPECT_EQ(rgba.getWidth(), 2);
    EXPECT_EQ(Pixels(rgba), Bytes({21, 22, 23, 24, 31, 32, 33, 34, 1, 2, 3, 4, 11, 12, 13, 14}));

    // 24 bits, top-to-bottom origin, with an image ID to skip.
    Bytes body = {'i', 'd', 'x'};
    const Bytes pixels = {30, 20, 10, 60, 50, 40};
    body.insert(body.end(), pixels.begin(), pixels.end());
    // Width 1 and height 2, with the descriptor bit for top-row-first and an ID of three bytes to
    // skip; each B,G,R pixel is reversed into type 4.
    Image rgb = Read(handler, TargaFile(2, 1, 2, 24, body, 0x20, 3));
    EXPECT_EQ(rgb.getFormat(), 4);
    EXPECT_EQ(Pixels(rgb), Bytes({10, 20, 30, 40, 50, 60}));

    // The engine's own writer puts a colour map type and map fields of 0 in the header, but
    // other writers leave a colour map in true-colour files; it is skipped.
    Bytes mapThenPixels(6, 0xEE);
    mapThenPixels.insert(mapThenPixels.end(), {3, 2, 1});
    // The map holds two 24-bit entries, the six 0xEE bytes, which are passed over before the one
    // pixel.
    Image skipped = Read(handler, TargaFile(2, 1, 1, 24, mapThenPixels, 0, 0, 1, 2, 24));
    EXPECT_EQ(Pixels(skipped), Bytes({1, 2, 3}));

    // Zero width gives no pixel data, but the height of 5 is kept.
    Image empty = Read(handler, TargaFile(2, 0, 5, 32, {}));
    EXPECT_EQ(empty.getHeight(), 5);
    EXPECT_EQ(empty.getSize(), 0);
}

TEST(TargaHandler, ColourMappedFilesAreExpanded)
{
    TARGAHandler handler;
    // Map of 24-bit blue-green-red entries starting at index 5, then 2 x 2 indices bottom-up.
    Bytes body = {3, 2, 1, 6, 5, 4, 9, 8, 7};
    body.insert(body.end(), {5, 6, 7, 5});
    // Map entries start at index 5: 5 gives 1,2,3, 6 gives 4,5,6 and 7 gives 7,8,9. The bottom row
    // is 5,6 and the top row 7,5, so 7,5 comes out first, expanded to RGB with no palette.
    Image rgb = Read(handler, TargaFile(1, 2, 2, 8, body, 0, 0, 1, 3, 24, 5));
    EXPECT_EQ(rgb.getFormat(), 4);
    EXPECT_EQ(rgb.getPalette(), nullptr);
    EXPECT_EQ(Pixels(rgb), Bytes({7, 8, 9, 1, 2, 3, 1, 2, 3, 4, 5, 6}));

    Bytes body32 = {3, 2, 1, 200};
    body32.push_back(0);
    // A 32-bit map entry B,G,R,A becomes R,G,B,A in type 2.
    Image rgba = Read(handler, TargaFile(1, 1, 1, 8, body32, 0, 0, 1, 1, 32));
    EXPECT_EQ(rgba.getFormat(), 2);
    EXPECT_EQ(Pixels(rgba), Bytes({1, 2, 3, 200}));
}

TEST(TargaHandler, WritesStandardFilesThatReadBackWithTheSameChannels)
{
    TARGAHandler handler;
    const std::string file = Write(handler, Filled(1, 2, 4, {1, 2, 3, 4, 5, 6}));
    const Bytes header = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0, 24, 0};
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 18), header);
    // Pixels are written as B,G,R, bottom row first: the lower pixel 4,5,6 goes out as 6,5,4, then
    // 3,2,1.
    EXPECT_EQ(Bytes(file.begin() + 18, file.end()), Bytes({6, 5, 4, 3, 2, 1}));

    // Every writable type: red 10, green 20, blue 30 (alpha 40) read back as R, G, B[, A].
    struct Case {
        int32_t type;
        Bytes pixel, expected;
        int32_t readType;
    } cases[] = {
        {1, {40, 10, 20, 30}, {10, 20, 30, 40}, 2}, {2, {10, 20, 30, 40}, {10, 20, 30, 40}, 2},
        {3, {30, 20, 10, 40}, {10, 20, 30, 40}, 2}, {4, {10, 20, 30}, {10, 20, 30}, 4},
        {5, {30, 20, 10}, {10, 20, 30}, 4},
    };
    for (const Case& c : cases) {
        Bytes three, expected;
        for (int i = 0; i < 6; ++i) {
            three.insert(three.end(), c.pixel.begin(), c.pixel.end());
            expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        }
        three[0] = 99;
        // The 99 sits in the first stored byte; in the R,G,B,A read-back that is alpha for type 1
        // (index 3), blue for types 3 and 5 (index 2) and red otherwise.
        expected[size_t(c.type == 1 ? 3 : c.type == 3 || c.type == 5 ? 2 : 0)] = 99;
        // Four-byte types read back as type 2 and three-byte types as type 4.
        const Image read = Read(handler, Write(handler, Filled(3, 2, c.type, three)));
        EXPECT_EQ(read.getFormat(), c.readType) << c.type;
        EXPECT_EQ(read.getWidth(), 3);
        EXPECT_EQ(read.getHeight(), 2);
        EXPECT_EQ(Pixels(read), expected) << c.type;
    }

    // The one-byte types 0, 6 and 7 are refused.
    for (int32_t type : {0, 6, 7})
        EXPECT_TRUE(ThrowsWith<NotImplementedException>([&] { Write(handler, Image(2, 2, type)); },
                                                        "Cannot write 8-bit targa image"));
    // writeImage is called directly here, with no output stream attached.
    EXPECT_TRUE(ThrowsWith<GeneralException>([&] { handler.writeImage(Image(1, 1, 4)); }, "No valid output stream"));
    // The header holds 16-bit sizes: a wider image is refused, not written with a cut width.
    EXPECT_TRUE(ThrowsWith<GeneralException>([&] { Write(handler, Image(65536, 1, 4)); }, "Image too large for a targa file"));
}

TEST(PNGHandler, ReadsRGBAndRGBAFilesOfEveryDepth)
{
    PNGHandler handler;
    const Bytes rgb = Gradient(5, 3, 3);
    Image image = Read(handler, EncodePNG(5, 3, {PNG_COLOR_TYPE_RGB}, rgb));
    EXPECT_EQ(image.getFormat(), 4);
    EXPECT_EQ(image.getWidth(), 5);
    EXPECT_EQ(image.getHeight(), 3);
    // An RGB file reads as type 4 with unchanged bytes.
    EXPECT_EQ(Pixels(image), rgb);

    const Bytes rgba = Gradient(4, 4, 4);
    EXPECT_EQ(Pixels(Read(handler, EncodePNG(4, 4, {PNG_COLOR_TYPE_RGB_ALPHA}, rgba))), rgba);
    PNGOptions interlaced = {PNG_COLOR_TYPE_RGB_ALPHA};
    interlaced.interlaced = true;
    // An interlaced file gives the same pixels.
    EXPECT_EQ(Pixels(Read(handler, EncodePNG(4, 4, interlaced, rgba))), rgba);

    // 16-bit samples keep their high byte.
    Bytes wide;
    for (uint8_t v : rgb)
        wide.insert(wide.end(), {v, uint8_t(255 - v)});
    PNGOptions sixteen = {PNG_COLOR_TYPE_RGB};
    sixteen.bitDepth = 16;
    Image stripped = Read(handler, EncodePNG(5, 3, sixteen, wide));
    EXPECT_EQ(stripped.getFormat(), 4);
    EXPECT_EQ(Pixels(stripped), rgb);

    // A transparent colour gives an alpha channel.
    PNGOptions keyed = {PNG_COLOR_TYPE_RGB};
    keyed.transparentColor = true;
    keyed.tRNSColor[0] = 1, keyed.tRNSColor[1] = 2, keyed.tRNSColor[2] = 3;
    Image alpha = Read(handler, EncodePNG(2, 1, keyed, {1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(alpha.getFormat(), 2);
    // Only the pixel equal to the transparent colour gets alpha 0; the other gets 255, and the
    // result is type 2.
    EXPECT_EQ(Pixels(alpha), Bytes({1, 2, 3, 0, 4, 5, 6, 255}));

    // Only a file that states its gamma is corrected, to a screen gamma of 2.2.
    PNGOptions linear = {PNG_COLOR_TYPE_RGB};
    linear.fileGamma = 1.0;
    const Image corrected = Read(handler, EncodePNG(1, 1, linear, {0, 128, 255}));
    EXPECT_EQ(corrected.getData()[0], 0);
    EXPECT_NEAR(corrected.getData()[1], 186, 2);  // 255 * (128 / 255) ^ (1 / 2.2)
    EXPECT_EQ(corrected.getData()[2], 255);
    PNGOptions matching = {PNG_COLOR_TYPE_RGB};
    matching.fileGamma = 1.0 / 2.2;
    // A stated gamma of 1 / 2.2 matches the screen gamma, so nothing changes.
    EXPECT_EQ(Pixels(Read(handler, EncodePNG(1, 1, matching, {0, 128, 255}))), Bytes({0, 128, 255}));
}

TEST(PNGHandler, WritesRGBAndRGBAThatReadBackUnchanged)
{
    PNGHandler handler;
    for (int32_t type : {2, 4}) {
        const Image source = Filled(7, 5, type, Gradient(7, 5, type == 2 ? 4 : 3));
        const std::string file = Write(handler, source);
        // The written file carries the signature, checked through its bytes 1 to 3.
        ASSERT_EQ(file.substr(1, 3), "PNG");
        const Image read = Read(handler, file);
        EXPECT_EQ(read.getFormat(), type);
        EXPECT_EQ(Pixels(read), Pixels(source));
    }
    for (int32_t type : {1, 3, 5, 6})
        EXPECT_TRUE(ThrowsWith<GeneralException>([&] { Write(handler, Image(2, 2, type)); }, "Unsupported pixel format"));
    // libpng's own complaint comes back as an engine exception.
    EXPECT_TRUE(ThrowsWith<GeneralException>([&] { Write(handler, Image(0, 0, 4)); }, "Invalid IHDR data"));
}

TEST(JPEGHandler, DecodesToRGBWithAlphaZero)
{
    JPEGHandler handler;
    const Bytes source = Gradient(33, 17, 3);
    // The result is type 2 with every alpha byte 0; the encoding is lossy, so each colour channel
    // may differ by up to 8.
    const Image image = Read(handler, EncodeJPEG(33, 17, 3, source, 98));
    EXPECT_EQ(image.getFormat(), 2);
    EXPECT_EQ(image.getWidth(), 33);
    EXPECT_EQ(image.getHeight(), 17);
    int worst = 0;
    for (size_t i = 0; i < 33 * 17; ++i) {
        for (size_t c = 0; c < 3; ++c)
            worst = std::max(worst, std::abs(int(image.getData()[i * 4 + c]) - int(source[i * 3 + c])));
        EXPECT_EQ(image.getData()[i * 4 + 3], 0);
    }
    EXPECT_LE(worst, 8);
    EXPECT_TRUE(ThrowsWith<NotImplementedException>([&] { Write(handler, image); },
                                                    "The image handler does not support writing image files"));
}

// Each malformed or unsupported file and the exception it must give. Under the sanitizer
// build these also show that no libpng structure or JPEG state is left behind.
TEST(ImageHandlers, MalformedAndUnsupportedFiles)
{
    TARGAHandler targa;
    PNGHandler png;
    JPEGHandler jpeg;
    const std::string goodPNG = EncodePNG(64, 64, {PNG_COLOR_TYPE_RGB}, Gradient(64, 64, 3));
    const std::string goodJPEG = EncodeJPEG(64, 64, 3, Gradient(64, 64, 3));
    std::string badCRC = goodPNG;
    badCRC[30] = char(badCRC[30] ^ 0x55);  // inside the header chunk's CRC
    PNGOptions palette = {PNG_COLOR_TYPE_PALETTE};
    palette.palette = {255, 0, 0, 0, 255, 0};

    struct Case {
        const char* what;
        ImageHandler* handler;
        std::string file;
        const char* message;
        // Each row carries its own check, since the table mixes GeneralException and
        // NotImplementedException.
        std::function<::testing::AssertionResult(const std::function<void()>&, const std::string&)> throws;
    };
    const auto general = [](const std::function<void()>& f, const std::string& m) {
        return ThrowsWith<GeneralException>(f, m);
    };
    const auto notImplemented = [](const std::function<void()>& f, const std::string& m) {
        return ThrowsWith<NotImplementedException>(f, m);
    };
    // Worked sizes: a 2 x 2 24-bit image needs 12 bytes and 11 are given; two 24-bit map entries
    // plus one index need 7 bytes and 4 are given; a one-entry map has only index 0, so index 1
    // lies outside it; WithSize keeps 64 x 64 data under a 64 x 4096 header.
    const Case cases[] = {
        {"targa header cut short", &targa, std::string(10, '\0'), "Unexpected end of targa file", general},
        {"targa run-length true colour", &targa, TargaFile(10, 2, 2, 24, Bytes(12)), "Compressed targa files", notImplemented},
        {"targa run-length colour-mapped", &targa, TargaFile(9, 2, 2, 8, Bytes(16), 0, 0, 1, 1, 24), "Compressed", notImplemented},
        {"targa 16-bit", &targa, TargaFile(2, 2, 2, 16, Bytes(8)), "Pixel format not supported", notImplemented},
        {"targa grey", &targa, TargaFile(3, 2, 2, 8, Bytes(4)), "Pixel format not supported", notImplemented},
        {"targa 8-bit without a map", &targa, TargaFile(1, 2, 2, 8, Bytes(4)), "Pixel format not supported", notImplemented},
        {"targa 16-bit map entries", &targa, TargaFile(1, 1, 1, 8, Bytes(3), 0, 0, 1, 1, 16), "Pixel format not supported", notImplemented},
        {"targa wider than 16384", &targa, TargaFile(2, 16385, 1, 24, Bytes(3 * 16385)), "Targa image too large", general},
        {"targa higher than 16384", &targa, TargaFile(2, 1, 20000, 32, Bytes(4)), "Targa image too large", general},
        {"targa larger than its file", &targa, TargaFile(2, 16384, 16384, 32, Bytes(64)), "Targa file too short", general},
        {"targa last row cut", &targa, TargaFile(2, 2, 2, 24, Bytes(11)), "Targa file too short", general},
        {"targa colour map cut", &targa, TargaFile(1, 1, 1, 8, Bytes(4), 0, 0, 1, 2, 24), "Targa file too short", general},
        {"targa index outside map", &targa, TargaFile(1, 1, 1, 8, Bytes({1, 2, 3, 1}), 0, 0, 1, 1, 24), "outside the colour map", general},
        {"png bad signature", &png, "\x89PNX\r\n\x1a\n" + goodPNG.substr(8), "Not a PNG file", general},
        {"png shorter than a signature", &png, "\x89PN", "Not a PNG file", general},
        {"png grey", &png, EncodePNG(2, 2, {PNG_COLOR_TYPE_GRAY}, Bytes(4)), "Unsupported pixel format", notImplemented},
        {"png grey with alpha", &png, EncodePNG(2, 2, {PNG_COLOR_TYPE_GRAY_ALPHA}, Bytes(8)), "Unsupported pixel format", notImplemented},
        {"png palette", &png, EncodePNG(2, 2, palette, Bytes({0, 1, 1, 0})), "Unsupported pixel format", notImplemented},
        {"png cut in the image data", &png, goodPNG.substr(0, goodPNG.size() / 2), "Read error", general},
        {"png cut in the header", &png, goodPNG.substr(0, 20), "Read error", general},
        {"png header CRC wrong", &png, badCRC, "CRC error", general},
        {"png larger than an image can hold", &png, WithSize(goodPNG, 900000, 900000), "Image dimensions out of range", general},
        {"png larger than its data", &png, WithSize(goodPNG, 64, 4096), "Not enough image data", general},
        {"jpeg garbage", &jpeg, "definitely not a jpeg", "Unable to read JPEG file", general},
        {"jpeg empty", &jpeg, "", "Unable to read JPEG file", general},
        {"jpeg cut in the scan", &jpeg, goodJPEG.substr(0, goodJPEG.size() * 3 / 4), "Unable to load image", general},
        {"jpeg grey", &jpeg, EncodeJPEG(8, 8, 1, Bytes(64)), "JPEG must have 3 channels", general},
        {"jpeg cmyk", &jpeg, EncodeJPEG(8, 8, 4, Bytes(256)), "Wrong JPEG format", general},
    };
    // Reading through Read detaches the stream again after each throw.
    for (const Case& c : cases)
        EXPECT_TRUE(c.throws([&] { Read(*c.handler, c.file); }, c.message)) << c.what;

    // Without a stream every handler refuses before touching it.
    for (ImageHandler* handler : {static_cast<ImageHandler*>(&targa), static_cast<ImageHandler*>(&png),
                                  static_cast<ImageHandler*>(&jpeg)}) {
        Image image;
        EXPECT_TRUE(ThrowsWith<GeneralException>([&] { handler->readImage(image); }, "No valid input stream"));
    }
}
