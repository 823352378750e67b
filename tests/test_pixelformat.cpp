/*
 * Checks how pixel formats pack 8-bit channel values into one word through their masks, how
 * formats are looked up by code, image type and texture bit depth, and how PixelWriter stores
 * composed pixels into a pitched buffer, most significant byte first, moving on one pixel per
 * write.
 */
#include "ExpectThrow.h"
#include "V3D_ExceptionBase.h"
#include "V3D_PixelFormat.h"
#include "V3D_PixelWriter.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Vantor3D;

TEST(PixelFormat, ComposeShiftsEachChannelIntoItsMask)
{
    struct Case {
        const PixelFormat& format;
        uint8_t r, g, b, a;
        uint32_t expected;
    } cases[] = {
        {PIXELFORMAT_A8R8G8B8, 255, 128, 0, 255, 0xFFFF8000u},
        {PIXELFORMAT_R5G6B5, 255, 128, 0, 255, 0xFC00u},
        {PIXELFORMAT_A4R4G4B4, 255, 128, 0, 255, 0xFF80u},
        {PIXELFORMAT_A1R5G5B5, 255, 0, 255, 128, 0xFC1Fu},
        {PIXELFORMAT_X8R8G8B8, 1, 2, 3, 4, 0x010203u},
        {PIXELFORMAT_R8G8B8A8, 1, 2, 3, 4, 0x01020304u},
        {PIXELFORMAT_B8G8R8A8, 1, 2, 3, 4, 0x03020104u},
        {PIXELFORMAT_R8G8B8, 1, 2, 3, 4, 0x010203u},
        {PIXELFORMAT_B8G8R8, 1, 2, 3, 4, 0x030201u},
        {PIXELFORMAT_A8, 1, 2, 3, 4, 0x04u},
        {PIXELFORMAT_D24S8, 1, 2, 3, 4, 0u},
    };
    // Each channel keeps its top bits: for R5G6B5, 255 gives 0x1F << 11 = 0xF800 and 128 gives
    // 0x20 << 5 = 0x400, so 0xFC00; alpha, absent from those masks, is dropped, and D24S8 keeps
    // nothing.
    for (const Case& c : cases)
        EXPECT_EQ(c.format.compose(c.r, c.g, c.b, c.a), c.expected) << c.format.getName();
}

TEST(PixelFormat, MaskShiftAndBits)
{
    struct Case {
        uint32_t mask;
        int32_t shift, bits;
    } cases[] = {{0xFF00, 8, 8}, {0, 0, 0}, {0xF800, 11, 5}, {0x7E0, 5, 6}, {0xFF000000u, 24, 8}, {0x8000, 15, 1}};
    // The shift is the lowest set bit and the bit count the mask's width: 0x7E0 starts at bit 5
    // and spans 6; a zero mask gives 0 for both.
    for (const Case& c : cases) {
        EXPECT_EQ(PixelFormat::getMaskShift(c.mask), c.shift) << std::hex << c.mask;
        EXPECT_EQ(PixelFormat::getMaskBits(c.mask), c.bits) << std::hex << c.mask;
    }
}

TEST(PixelFormat, LookupByCode)
{
    for (int32_t code : {0, 2, 3, 6, 8, 9, 10, 11, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29})
        EXPECT_EQ(GetPixelFormat(code).getCode(), code);
    // The red-high constant of the two named "R8G8B8".
    EXPECT_EQ(GetPixelFormat(0).compose(1, 2, 3, 0), 0x010203u);
    EXPECT_EQ(GetPixelFormat(22).getName(), "D24S8");
    EXPECT_EQ(GetPixelFormat(27).getName(), "S3:DXT3");
    EXPECT_EQ(GetPixelFormat(6).getBytesPerPixel(), 2);
    // Codes in the gaps between supported ones, and negative codes, throw instead of falling back
    // to another format.
    for (int32_t code : {1, 4, 5, 7, 12, 18, 30, -1})
        EXPECT_TRUE(ThrowsWith<GeneralException>([&] { GetPixelFormat(code); }, "'Pixelformat not supported!'")) << code;
}

TEST(PixelFormat, ImageTypesAndTextureFormats)
{
    const char* names[] = {"A8", "A8R8G8B8", "R8G8B8A8", "B8G8R8A8", "R8G8B8", "R8G8B8", "A8", "A8"};
    for (int32_t type = 0; type < 8; ++type)
        EXPECT_EQ(GetImagePixelFormat(type).getName(), names[type]) << type;
    // Types 4 and 5 share the name R8G8B8 yet order their bytes oppositely: red high for 4, blue
    // high for 5.
    EXPECT_EQ(GetImagePixelFormat(4).compose(1, 2, 3, 0), 0x010203u);
    EXPECT_EQ(GetImagePixelFormat(5).compose(1, 2, 3, 0), 0x030201u);

    EXPECT_EQ(GetTextureFormat(16, true).getName(), "A4R4G4B4");
    EXPECT_EQ(GetTextureFormat(32, true).getName(), "A8R8G8B8");
    EXPECT_EQ(GetTextureFormat(16, false).getName(), "R5G6B5");
    EXPECT_EQ(GetTextureFormat(32, false).getName(), "X8R8G8B8");
    // 24, 8 and 0 bits have no texture format and throw.
    for (int32_t bits : {24, 8, 0})
        EXPECT_TRUE(ThrowsWith<GeneralException>([&] { GetTextureFormat(bits, true); }, "No matching texture format found"));
}

TEST(PixelWriter, StoresMostSignificantByteFirstAndAdvances)
{
    std::vector<uint8_t> buffer(24, 0xEE);
    // The last argument is the row pitch in bytes, so the 24-byte buffer holds two rows of 12.
    PixelWriter writer(buffer.data(), PIXELFORMAT_R8G8B8, 12);
    writer.writePixel(1, 2, 3, 9);
    writer.writePixel(4, 5, 6, 9);
    writer.writeColor(TemplateColor3<int>(7, 8, 9));
    EXPECT_EQ(writer.getXPos(), 3);
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 12),
              (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0xEE, 0xEE, 0xEE}));

    // Second row, through a 16-bit and a 32-bit format.
    writer.reset(buffer.data(), PIXELFORMAT_R5G6B5, 12, 0, 1);
    writer.writePixel(255, 128, 0, 0);
    // The 16-bit value 0xFC00 goes to memory high byte first.
    EXPECT_EQ(buffer[12], 0xFC);
    EXPECT_EQ(buffer[13], 0x00);
    writer.reset(buffer.data(), PIXELFORMAT_A8R8G8B8, 12);
    // Pixel (1, 1) at four bytes per pixel and a 12-byte pitch starts at byte 12 + 4 = 16.
    writer.setPosition(1, 1);
    writer.writeColor(TemplateColor4<int>(255, 128, 0, 255));
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin() + 16, buffer.begin() + 20), (std::vector<uint8_t>{0xFF, 0xFF, 0x80, 0x00}));

    // Formats without a byte layout store nothing but still advance.
    writer.reset(buffer.data(), PIXELFORMAT_S3_DXT1, 12);
    const std::vector<uint8_t> before = buffer;
    writer.writePixel(1, 2, 3, 4);
    EXPECT_EQ(buffer, before);
    EXPECT_EQ(writer.getXPos(), 1);
}
