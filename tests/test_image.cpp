/*
 * Tests Image across its eight type codes: sizes, channel counts and palettes first, then how
 * copying, re-creating, converting, resizing, halving into mipmaps, brightening and serialization
 * change the pixels. MakeImage fills a new image from a byte list of exactly its size, and Pixels
 * reads the bytes back for comparison. ReferenceConvert restates the channel layout of each type
 * so that all 49 conversion pairs between types 1 to 7 can be checked against it. Expected bytes
 * are worked out by hand, so each list fixes the rounding and edge handling the code must keep.
 */
#include "ExpectThrow.h"
#include "DebugAssertions.h"
#include "V3D_Assert.h"
#include "V3D_ExceptionBase.h"
#include "V3D_Image.h"
#include "V3D_Serialization.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <vector>

using namespace Vantor3D;

namespace {

typedef std::vector<uint8_t> Bytes;

Bytes Pixels(const Image& image)
{
    return Bytes(image.getData(), image.getData() + image.getSize());
}

// The list must hold exactly getSize bytes; the size is checked before the copy.
Ptr<Image> MakeImage(int32_t width, int32_t height, int32_t type, const Bytes& pixels)
{
    Ptr<Image> image(new Image(width, height, type));
    EXPECT_EQ(size_t(image->getSize()), pixels.size());
    std::memcpy(image->getData(), pixels.data(), pixels.size());
    return image;
}

// The conversion as the image types describe it: into A, R, G, B (alpha 0 when missing, a
// one-value pixel copied into all four), then out in the new layout.
Bytes ReferenceConvert(const Bytes& pixel, int from, int to)
{
    uint8_t a = 0, r = 0, g = 0, b = 0;
    // Layouts per type: 1 is A,R,G,B; 2 is R,G,B,A; 3 is B,G,R,A; 4 is R,G,B; 5 is B,G,R; 6 and 7
    // hold one value.
    switch (from) {
    case 1: a = pixel[0], r = pixel[1], g = pixel[2], b = pixel[3]; break;
    case 2: r = pixel[0], g = pixel[1], b = pixel[2], a = pixel[3]; break;
    case 3: b = pixel[0], g = pixel[1], r = pixel[2], a = pixel[3]; break;
    case 4: r = pixel[0], g = pixel[1], b = pixel[2]; break;
    case 5: b = pixel[0], g = pixel[1], r = pixel[2]; break;
    default: a = r = g = b = pixel[0]; break;
    }
    switch (to) {
    case 1: return {a, r, g, b};
    case 2: return {r, g, b, a};
    case 3: return {b, g, r, a};
    case 4: return {r, g, b};
    case 5: return {b, g, r};
    // A one-value target takes the alpha, so a source without alpha becomes 0.
    default: return {a};
    }
}

}

TEST(Image, TypesGiveSizesChannelsAndPalette)
{
    // A default image reports type 1 yet has no bits per pixel, no data and an empty name.
    const Image empty;
    EXPECT_EQ(empty.getWidth(), 0);
    EXPECT_EQ(empty.getFormat(), 1);
    EXPECT_EQ(empty.getBitsPerPixel(), 0);
    EXPECT_EQ(empty.getSize(), 0);
    EXPECT_EQ(empty.getData(), nullptr);
    EXPECT_EQ(empty.getName(), "");

    const int32_t bits[] = {8, 32, 32, 32, 24, 24, 8, 8};
    const int32_t channels[] = {3, 4, 4, 4, 3, 3, 1, 1};
    for (int32_t type = 0; type < 8; ++type) {
        const Image image(5, 3, type);
        EXPECT_EQ(image.getBitsPerPixel(), bits[type]);
        EXPECT_EQ(image.getBytesPerPixel(), bits[type] / 8);
        // 5 x 3 = 15 pixels, so type 1 gives 15 * 32 / 8 = 60 bytes and type 0 gives 15.
        EXPECT_EQ(image.getSize(), 15 * bits[type] / 8);
        EXPECT_EQ(image.getChannelCount(), channels[type]);
        EXPECT_EQ(image.getPalette() != nullptr, type == 0);
        EXPECT_EQ(image.getData(4), image.getData() + 4);
    }
}

TEST(Image, CopyAndCreate)
{
    Ptr<Image> original = MakeImage(2, 1, 0, {7, 9});
    original->setName("stone");
    std::memset(original->getPalette(), 0x42, 1024);
    // The copy gets its own pixel buffer and the palette, but not the name.
    const Image copy(*original);
    EXPECT_EQ(copy.getName(), "");
    EXPECT_EQ(Pixels(copy), Bytes({7, 9}));
    EXPECT_NE(copy.getData(), original->getData());
    EXPECT_EQ(copy.getPalette()[1023], 0x42);

    // create keeps the name; a palette size of 0 gives no palette, and 3 x 2 RGB pixels take 18
    // bytes.
    original->create(3, 2, 4, 0);
    EXPECT_EQ(original->getWidth(), 3);
    EXPECT_EQ(original->getHeight(), 2);
    EXPECT_EQ(original->getSize(), 18);
    EXPECT_EQ(original->getPalette(), nullptr);
    EXPECT_EQ(original->getName(), "stone");
    original->create(4, 4, 0, 48);
    EXPECT_NE(original->getPalette(), nullptr);
    const Image paletteCopy(*original);  // copies the 48 bytes, not more
    EXPECT_NE(paletteCopy.getPalette(), nullptr);
}

TEST(Image, DimensionsThatCannotBeHeldThrowEngineExceptions)
{
    // 100000 * 100000 pixels is 10^10, beyond a 32-bit size; a negative width is refused with the
    // same text.
    EXPECT_TRUE(ThrowsWith<GeneralException>([] { Image(100000, 100000, 1); }, "Image dimensions out of range"));
    EXPECT_TRUE(ThrowsWith<GeneralException>([] { Image(-1, 4, 4); }, "Image dimensions out of range"));
    Image image(2, 2, 4);
    // 50000 * 20000 * 3 bytes is 3 * 10^9, also beyond 32 bits.
    EXPECT_TRUE(ThrowsWith<GeneralException>([&] { image.create(50000, 20000, 4, 0); }, "out of range"));
    EXPECT_EQ(image.getSize(), 12);  // unchanged by the failed create
}

TEST(Image, ConvertBetweenEveryPairOfTypes)
{
    const Bytes samples[] = {{}, {10, 20, 30, 40}, {10, 20, 30, 40}, {10, 20, 30, 40}, {10, 20, 30}, {10, 20, 30}, {99}, {99}};
    for (int from = 1; from < 8; ++from) {
        for (int to = 1; to < 8; ++to) {
            // The second pixel is the first reversed, e.g. 10,20,30,40 then 40,30,20,10, so a
            // wrong channel order shows even where one pixel alone would hide it.
            Bytes two = samples[from];
            two.insert(two.end(), samples[from].rbegin(), samples[from].rend());
            Ptr<Image> image = MakeImage(2, 1, from, two);
            image->convert(to);
            Bytes expected = ReferenceConvert(samples[from], from, to);
            const Bytes second = ReferenceConvert(Bytes(samples[from].rbegin(), samples[from].rend()), from, to);
            expected.insert(expected.end(), second.begin(), second.end());
            EXPECT_EQ(Pixels(*image), expected) << from << " -> " << to;
            EXPECT_EQ(image->getFormat(), to);
            EXPECT_EQ(image->getSize(), int32_t(expected.size()));
        }
    }
    // The named cases.
    Ptr<Image> rgb = MakeImage(1, 1, 4, {1, 2, 3});
    rgb->convert(3);
    // RGB 1,2,3 to B,G,R,A is reversed, and alpha is 0 because RGB has none.
    EXPECT_EQ(Pixels(*rgb), Bytes({3, 2, 1, 0}));
    Ptr<Image> grey = MakeImage(1, 1, 6, {77});
    grey->convert(4);
    EXPECT_EQ(Pixels(*grey), Bytes({77, 77, 77}));
    // Back to one value takes the alpha, which the RGB image never had, so 77 becomes 0.
    grey->convert(6);
    EXPECT_EQ(Pixels(*grey), Bytes({0}));
}

TEST(Image, PaletteImagesAreNotConvertedAsPixels)
{
    Ptr<Image> indexed = MakeImage(2, 2, 0, {0, 1, 2, 3});
    // Converting from a palette image throws and leaves its type and bytes unchanged.
    EXPECT_TRUE(ThrowsWith<NotImplementedException>([&] { indexed->convert(3); }, "Unable to convert palette images"));
    EXPECT_EQ(indexed->getFormat(), 0);
    EXPECT_EQ(Pixels(*indexed), Bytes({0, 1, 2, 3}));
    Ptr<Image> rgba = MakeImage(1, 1, 2, {1, 2, 3, 4});
    // Converting to the palette type throws as well.
    EXPECT_THROW(rgba->convert(0), NotImplementedException);
    rgba->convert(2);  // same type: nothing happens
    EXPECT_EQ(Pixels(*rgba), Bytes({1, 2, 3, 4}));
}

TEST(Image, ResizeIsBilinearFromThePixelCorner)
{
    Bytes pixels(16);
    for (int i = 0; i < 16; ++i)
        pixels[size_t(i)] = uint8_t(i * 10);
    Ptr<Image> grid = MakeImage(4, 4, 6, pixels);
    grid->resize(2, 2);
    // Pixel (x,y) holds (y*4+x)*10; halving samples every second pixel without blending, so (2,0)
    // gives 20, (0,2) gives 80 and (2,2) gives 100.
    EXPECT_EQ(Pixels(*grid), Bytes({0, 20, 80, 100}));  // (0,0) (2,0) (0,2) (2,2)

    struct Case {
        uint8_t p0, p1;
        Bytes expected;
    } cases[] = {{10, 20, {10, 15, 20, 20}}, {10, 5, {10, 8, 5, 5}}, {0, 255, {0, 127, 255, 255}}};
    for (const Case& c : cases) {
        Ptr<Image> row = MakeImage(2, 1, 4, {c.p0, c.p0, c.p0, c.p1, c.p1, c.p1});
        row->resize(4, 1);
        Bytes expected;
        for (uint8_t v : c.expected)
            expected.insert(expected.end(), {v, v, v});
        EXPECT_EQ(Pixels(*row), expected) << int(c.p0) << " " << int(c.p1);
        EXPECT_EQ(row->getSize(), 12);
    }

    Ptr<Image> rgba = MakeImage(1, 2, 2, {0, 10, 20, 30, 100, 110, 120, 130});
    rgba->resize(1, 4);
    // Each channel is blended the same way: the row at 0.5 is 50,60,70,80, and the last row
    // repeats.
    EXPECT_EQ(Pixels(*rgba), Bytes({0, 10, 20, 30, 50, 60, 70, 80, 100, 110, 120, 130, 100, 110, 120, 130}));

    Image strange;
    // The default image has zero bits per pixel and is refused; an empty 0 x 0 image is refused
    // too.
    EXPECT_TRUE(ThrowsWith<GeneralException>([&] { strange.resize(4, 4); }, "Unable to resize the image, strange pixelformat"));
    Image empty(0, 0, 4);
    EXPECT_THROW(empty.resize(2, 2), GeneralException);
}

TEST(Image, PowerOfTwoSizes)
{
    // A size exactly halfway goes up: 384 lies between 256 and 512 and gives 512, and 96 gives
    // 128, while 383 gives 256 and 0 stays 0.
    const int32_t cases[][2] = {{256, 256}, {300, 256}, {384, 512}, {383, 256}, {1, 1}, {3, 4}, {2, 2}, {96, 128}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(NearestPowerOfTwo(c[0]), c[1]) << c[0];

    Image a(300, 200, 4);
    // 300 becomes 256 and 200 becomes 256.
    a.resizeToPowerOfTwo();
    EXPECT_EQ(a.getWidth(), 256);
    EXPECT_EQ(a.getHeight(), 256);
    Image b(384, 96, 2);
    b.resizeToPowerOfTwo();
    EXPECT_EQ(b.getWidth(), 512);
    EXPECT_EQ(b.getHeight(), 128);
    EXPECT_EQ(b.getSize(), 512 * 128 * 4);
}

TEST(Image, MipmapsAverageTwoByTwoBlocksInsideTheImage)
{
    Bytes pixels(16);
    for (int i = 0; i < 16; ++i)
        pixels[size_t(i)] = uint8_t(i * 4);
    Ptr<Image> square = MakeImage(2, 2, 1, pixels);
    Ptr<Image> mip = square->createMipmap();
    EXPECT_EQ(mip->getWidth(), 1);
    EXPECT_EQ(mip->getHeight(), 1);
    // With four bytes per pixel the first channel averages bytes 0, 4, 8 and 12, that is 0, 16, 32
    // and 48, giving 24.
    EXPECT_EQ(Pixels(*mip), Bytes({24, 28, 32, 36}));
    EXPECT_EQ(Pixels(*square), pixels);  // source unchanged

    struct Case {
        int32_t width, height, type;
        Bytes source, expected;
        int32_t mipWidth, mipHeight;
    } cases[] = {
        // 4x1 and 1x8 halve the long side; the missing row or column repeats the last one.
        {4, 1, 6, {0, 8, 16, 24}, {4, 20}, 2, 1},
        {1, 8, 6, {0, 8, 16, 24, 32, 40, 48, 56}, {4, 20, 36, 52}, 1, 4},
        {2, 1, 4, {0, 10, 20, 100, 110, 120}, {50, 60, 70}, 1, 1},
        {3, 3, 6, {0, 4, 200, 8, 12, 200, 200, 200, 200}, {6}, 1, 1},
        {1, 1, 6, {77}, {77}, 1, 1},
    };
    for (const Case& c : cases) {
        const int reports = AssertionReportCount();
        Ptr<Image> mipmap = MakeImage(c.width, c.height, c.type, c.source)->createMipmap();
        EXPECT_EQ(mipmap->getWidth(), c.mipWidth);
        EXPECT_EQ(mipmap->getHeight(), c.mipHeight);
        EXPECT_EQ(mipmap->getFormat(), c.type);
        EXPECT_EQ(Pixels(*mipmap), c.expected) << c.width << "x" << c.height;
        // Only a 1 x 1 source raises an assertion report, and only in builds with debug
        // assertions; the 1 x 1 result keeps its pixel.
        EXPECT_EQ(AssertionReportCount() > reports, c.width == 1 && c.height == 1 && kDebugAssertions);
    }
    Image four(4, 4, 2);
    Ptr<Image> half = four.createMipmap();
    EXPECT_EQ(half->getWidth(), 2);
    EXPECT_EQ(half->getHeight(), 2);
}

TEST(Image, BrightenAndDarkenClampEveryByte)
{
    Ptr<Image> image = MakeImage(1, 1, 2, {250, 5, 100, 255});
    // Every byte, alpha included, is clamped: 250 + 10 gives 255, then 255 - 20 gives 235 and 15 -
    // 20 gives 0.
    image->brighten(10);
    EXPECT_EQ(Pixels(*image), Bytes({255, 15, 110, 255}));
    image->darken(20);
    EXPECT_EQ(Pixels(*image), Bytes({235, 0, 90, 235}));
}

TEST(Image, SerializesOnlyItsName)
{
    Ptr<Image> image = MakeImage(1, 1, 6, {5});
    image->setName("maps/stone.png");
    std::ostringstream out;
    Serializer serializer(out);
    serializer.writeObject("IMAGE", *image);
    serializer.writeDocument();
    // The pixel value 5 never appears in the output, so pixels are not written; the image read
    // back has the name and no pixel data.
    EXPECT_EQ(out.str().find("5"), std::string::npos);

    std::istringstream in(out.str());
    Deserializer deserializer(in);
    Image read;
    ASSERT_TRUE(deserializer.readObject("IMAGE", read));
    EXPECT_EQ(read.getName(), "maps/stone.png");
    EXPECT_EQ(read.getSize(), 0);
}
