/*
 * Implements Image's pixel storage and its whole-image operations: allocation, format conversion,
 * bilinear resizing, 2x2 mipmap reduction and per-byte brightness changes. Every pixel buffer is a
 * packed byte array of width * height * bytes-per-pixel, sized through PixelBytes and allocated
 * through AllocateBytes, which turn overflow and allocation failure into engine exceptions.
 * Methods that replace the buffer build the new one in locals first and assign members only at the
 * end, so a throw leaves the image as it was. Format conversion uses a table of converters
 * generated at compile time, one per pair of types, indexed by source type, then destination type.
 */
#include "V3D_Image.h"

#include "V3D_ExceptionBase.h"
#include "V3D_Serialization.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <utility>

namespace Vantor3D {

namespace {

constexpr int32_t TYPE_COUNT = 8;
// Bits per pixel for each type, in type order; all are whole bytes, so bits / 8 is exact.
constexpr int32_t BITS_PER_PIXEL[TYPE_COUNT] = {8, 32, 32, 32, 24, 24, 8, 8};

int32_t BitsPerPixel(int32_t type)
{
    // Any type outside 0..7 gives 0 bits, which later checks treat as an unknown format.
    return type >= 0 && type < TYPE_COUNT ? BITS_PER_PIXEL[type] : 0;
}

int32_t PixelBytes(int32_t width, int32_t height, int32_t bitsPerPixel)
{
    // Multiplied in 64 bits so the overflow check can see the true size, e.g. 30000 x 30000 x 4
    // bytes = 3.6e9, which exceeds INT32_MAX and throws instead of wrapping.
    const int64_t size = int64_t(width) * height * (bitsPerPixel / 8);
    if (width < 0 || height < 0 || size > INT32_MAX)
        V3D_THROW(GeneralException, "Image dimensions out of range");
    return int32_t(size);
}

std::unique_ptr<uint8_t[]> AllocateBytes(int32_t size)
{
    // Zero size yields a null buffer rather than an empty allocation, so m_data must not be
    // dereferenced while m_size is 0.
    if (size <= 0)
        return nullptr;
    try {
        return std::unique_ptr<uint8_t[]>(new uint8_t[size]);
    } catch (const std::bad_alloc&) {
        V3D_THROW(GeneralException, "Out of memory for image data");
    }
}

// Where each type keeps red, green, blue and alpha in its pixel; -1: no such channel.
// The one-value types give their value to every channel.
constexpr int CHANNEL_OFFSET[TYPE_COUNT][4] = {
    {0, 0, 0, 0}, {1, 2, 3, 0}, {0, 1, 2, 3}, {2, 1, 0, 3}, {0, 1, 2, -1}, {2, 1, 0, -1}, {0, 0, 0, 0}, {0, 0, 0, 0},
};
// The channel (0 red, 1 green, 2 blue, 3 alpha) each byte of a pixel holds; the one-value
// types hold alpha.
constexpr int CHANNEL_AT[TYPE_COUNT][4] = {
    {3}, {3, 0, 1, 2}, {0, 1, 2, 3}, {2, 1, 0, 3}, {0, 1, 2}, {2, 1, 0}, {3}, {3},
};

// For destination type 'to', gives the byte index in a 'from' pixel that feeds destination byte
// 'byte', or -1 when the source lacks that channel. Example: from 1 (A R G B) to 2 (R G B A), byte
// 0 holds red, found at offset 1, and byte 3 holds alpha, found at offset 0.
constexpr int SourceOffset(int from, int to, int byte)
{
    return CHANNEL_OFFSET[from][CHANNEL_AT[to][byte]];
}

// Offset is a template argument, so a missing channel costs no run-time test; it becomes 0, which
// means zero alpha when R G B turns into a four-byte type.
template <int Offset> uint8_t Pick(const uint8_t* pixel)
{
    if constexpr (Offset < 0)
        return 0;
    else
        return pixel[Offset];
}

// The fold writes one destination byte per index, and the caller's index sequence has the
// destination pixel's length, so exactly one pixel is written.
template <int From, int To, size_t... Byte> void ConvertPixel(const uint8_t* source, uint8_t* dest, std::index_sequence<Byte...>)
{
    ((dest[Byte] = Pick<SourceOffset(From, To, int(Byte))>(source)), ...);
}

// The same mapping on a little-endian 32-bit word: each destination byte is the source byte at its
// offset, shifted down to bit 0 and back up to 8 * Byte. Bytes beyond the sequence, such as byte 3
// for three-byte types, come out 0.
template <int From, int To, size_t... Byte> uint32_t ConvertWord(uint32_t word, std::index_sequence<Byte...>)
{
    return ((SourceOffset(From, To, int(Byte)) < 0
                 ? 0u
                 : ((word >> (8 * SourceOffset(From, To, int(Byte)))) & 0xFFu) << (8 * Byte)) |
            ...);
}

// ConvertWord treats pixel byte 0 as the word's lowest bits, which holds only on little-endian
// targets, so the build fails on any other.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixel words are read little-endian");

// Equivalent to going through an A, R, G, B intermediate in which a missing alpha is 0, but
// in one pass with every byte move fixed at build time. Pixels of three or four bytes move as
// one 32-bit word; a three-byte pixel's word reaches into the next pixel, so the last pixel
// goes byte by byte.
template <int From, int To> void ConvertPixels(const uint8_t* __restrict source, uint8_t* __restrict dest, size_t count)
{
    constexpr int sourceBytes = BITS_PER_PIXEL[From] / 8;
    constexpr int destBytes = BITS_PER_PIXEL[To] / 8;
    // The index sequence 0..destBytes-1 drives both the word path and the byte path.
    constexpr auto bytes = std::make_index_sequence<destBytes>();
    size_t i = 0;
    // A four-byte load and store needs both pixel sizes to be at least three bytes; with a
    // one-byte type on either side only the byte loop runs.
    if constexpr (sourceBytes >= 3 && destBytes >= 3) {
        // Stops one pixel early: for three-byte pixels the four-byte load and store touch the next
        // pixel's first byte. For all but the last pixel this stays inside the buffers, and on the
        // destination side that byte is overwritten when the next pixel is converted.
        for (; i + 1 < count; ++i) {
            uint32_t word;
            std::memcpy(&word, source + i * sourceBytes, 4);
            word = ConvertWord<From, To>(word, bytes);
            std::memcpy(dest + i * destBytes, &word, 4);
        }
    }
    // Finishes the last pixel, or every pixel when the word path is off, without reaching past
    // either buffer.
    for (; i < count; ++i)
        ConvertPixel<From, To>(source + i * sourceBytes, dest + i * destBytes, bytes);
}

typedef void (*ConvertFunction)(const uint8_t*, uint8_t*, size_t);

// One row of the converter table for a single source type, with one ConvertPixels instantiation
// per destination type.
template <int From, size_t... To>
constexpr std::array<ConvertFunction, TYPE_COUNT> ConvertersFrom(std::index_sequence<To...>)
{
    return {{&ConvertPixels<From, int(To)>...}};
}

// Builds the full 8 x 8 table at compile time, and convert calls CONVERTERS[from][to]. The type 0
// entries exist but convert rejects palette images before indexing.
template <size_t... From>
constexpr std::array<std::array<ConvertFunction, TYPE_COUNT>, TYPE_COUNT> Converters(std::index_sequence<From...>)
{
    return {{ConvertersFrom<int(From)>(std::make_index_sequence<TYPE_COUNT>())...}};
}

constexpr auto CONVERTERS = Converters(std::make_index_sequence<TYPE_COUNT>());

// Linear interpolation truncated toward zero: a = 20, b = 10, t = 0.25 gives 20 + int(-2.5) = 18.
// Any t in [0, 1] keeps the result between a and b.
uint8_t Lerp(uint8_t a, uint8_t b, float t)
{
    return uint8_t(a + int32_t(float(int32_t(b) - int32_t(a)) * t));
}

}

// An empty image: no pixels and no buffers, with type 1 but 0 bits per pixel.
Image::Image() : m_width(0), m_height(0), m_type(1), m_bitsPerPixel(0), m_size(0), m_paletteSize(0) {}

// Members start empty, so if create throws before its assignments the object is still a consistent
// empty image. Of the 1024-byte palette request, only type 0 keeps it.
Image::Image(int32_t width, int32_t height, int32_t type) : m_width(0), m_height(0), m_type(1), m_bitsPerPixel(0), m_size(0), m_paletteSize(0)
{
    create(width, height, type, 1024);
}

// Deep copy: fresh buffers of the other image's sizes, then byte copies; zero sizes leave the
// buffers null and skip memcpy.
Image::Image(const Image& other)
    : Serializable(other), m_width(other.m_width), m_height(other.m_height), m_type(other.m_type),
      m_bitsPerPixel(other.m_bitsPerPixel), m_size(other.m_size), m_paletteSize(other.m_paletteSize),
      m_data(AllocateBytes(other.m_size)), m_palette(AllocateBytes(other.m_paletteSize))
{
    if (m_size)
        std::memcpy(m_data.get(), other.m_data.get(), size_t(m_size));
    if (m_paletteSize)
        std::memcpy(m_palette.get(), other.m_palette.get(), size_t(m_paletteSize));
}

Image::~Image() = default;

void Image::serialize(Serializer& serializer)
{
    serializer.setAttribute("NAME", m_name);
}

void Image::deserialize(Deserializer& deserializer)
{
    deserializer.getAttribute("NAME", m_name);
}

int32_t Image::getChannelCount() const
{
    V3D_ASSERT(m_type >= 0 && m_type < TYPE_COUNT);
    // Channels per type: the four-byte types give 4, the one-value types 1, and the palette type
    // and the three-byte types 3.
    switch (m_type) {
    case 1:
    case 2:
    case 3: return 4;
    case 6:
    case 7: return 1;
    case 0:
    case 4:
    case 5: return 3;
    default: return 0;
    }
}

void Image::create(int32_t width, int32_t height, int32_t type, int32_t paletteSize)
{
    V3D_ASSERT(type >= 0 && type < TYPE_COUNT);
    // Everything that can throw (range check, pixel and palette allocation) happens before any
    // member is assigned.
    const int32_t bitsPerPixel = BitsPerPixel(type);
    const int32_t size = PixelBytes(width, height, bitsPerPixel);
    std::unique_ptr<uint8_t[]> data = AllocateBytes(size);
    std::unique_ptr<uint8_t[]> palette;
    // Only palette images (type 0) keep a palette; for every other type the paletteSize argument
    // is ignored and stored as 0.
    if (type == 0) {
        V3D_ENFORCE(paletteSize >= 0, "Invalid palette size");
        palette = AllocateBytes(paletteSize);
    } else {
        paletteSize = 0;
    }
    m_width = width;
    m_height = height;
    m_type = type;
    m_bitsPerPixel = bitsPerPixel;
    m_size = size;
    m_data = std::move(data);
    m_palette = std::move(palette);
    m_paletteSize = paletteSize;
}

void Image::convert(int32_t type)
{
    if (type == m_type)
        return;
    // A palette index is no colour: without its palette there is nothing to convert.
    if (m_type == 0 || type == 0)
        V3D_THROW(NotImplementedException, "Unable to convert palette images");
    // Both types must be 1..7 and the source must have a pixel size, since both index CONVERTERS.
    V3D_ENFORCE(type > 0 && type < TYPE_COUNT && m_type > 0 && m_type < TYPE_COUNT && m_bitsPerPixel > 0,
                "Unknown image type");
    const int32_t bitsPerPixel = BitsPerPixel(type);
    const int32_t size = PixelBytes(m_width, m_height, bitsPerPixel);
    std::unique_ptr<uint8_t[]> data = AllocateBytes(size);
    // Passes the pixel count, not the byte count; each converter derives its byte strides from its
    // two types.
    CONVERTERS[m_type][type](m_data.get(), data.get(), size_t(m_width) * size_t(m_height));
    m_data = std::move(data);
    m_type = type;
    m_bitsPerPixel = bitsPerPixel;
    m_size = size;
}

void Image::resize(int32_t width, int32_t height)
{
    if (width == m_width && height == m_height)
        return;
    // Only byte-aligned 8, 24 and 32-bit pixels are resampled, and each byte is interpolated on
    // its own.
    if (m_bitsPerPixel != 8 && m_bitsPerPixel != 24 && m_bitsPerPixel != 32)
        V3D_THROW(GeneralException, "Unable to resize the image, strange pixelformat");
    const int32_t bytes = getBytesPerPixel();
    const int32_t size = PixelBytes(width, height, m_bitsPerPixel);
    // A non-empty target needs source pixels to sample, but shrinking to zero area is allowed even
    // from an empty image.
    if (size > 0 && m_size == 0)
        V3D_THROW(GeneralException, "Unable to resize an empty image");
    std::unique_ptr<uint8_t[]> data = AllocateBytes(size);
    // Maps destination to source coordinates with no half-pixel offset: 4 wide to 2 wide gives
    // ratioX = 2, so x = 1 samples source column 2 with fx = 0.
    const float ratioX = float(m_width) / float(width);
    const float ratioY = float(m_height) / float(height);
    const size_t stride = size_t(m_width) * size_t(bytes);
    uint8_t* dest = data.get();
    for (int32_t y = 0; y < height; ++y) {
        const float sy = float(y) * ratioY;
        // Neighbours are clamped to the last row and column, so upscaling repeats the right and
        // bottom edges; 2 to 4 wide, x = 3 gives sx = 1.5 and x0 = x1 = 1.
        const int32_t y0 = std::min(int32_t(sy), m_height - 1);
        const int32_t y1 = std::min(y0 + 1, m_height - 1);
        const float fy = sy - float(y0);
        const uint8_t* row0 = m_data.get() + size_t(y0) * stride;
        const uint8_t* row1 = m_data.get() + size_t(y1) * stride;
        for (int32_t x = 0; x < width; ++x) {
            const float sx = float(x) * ratioX;
            const int32_t x0 = std::min(int32_t(sx), m_width - 1);
            const int32_t x1 = std::min(x0 + 1, m_width - 1);
            const float fx = sx - float(x0);
            for (int32_t c = 0; c < bytes; ++c) {
                // Blends horizontally on both rows, then vertically; alpha bytes are blended like
                // colour bytes.
                const uint8_t top = Lerp(row0[x0 * bytes + c], row0[x1 * bytes + c], fx);
                const uint8_t bottom = Lerp(row1[x0 * bytes + c], row1[x1 * bytes + c], fx);
                *dest++ = Lerp(top, bottom, fy);
            }
        }
    }
    // Members change only after the new buffer is complete.
    m_data = std::move(data);
    m_width = width;
    m_height = height;
    m_size = size;
}

void Image::resizeToPowerOfTwo()
{
    // Each side goes to its nearest power of two, which can be smaller than the current size: 5
    // becomes 4, 6 becomes 8.
    resize(NearestPowerOfTwo(m_width), NearestPowerOfTwo(m_height));
}

Ptr<Image> Image::createMipmap() const
{
    // A 1 x 1 image has no smaller level. Each side halves with a floor of 1, and each destination
    // byte is the truncated mean of a 2x2 block, e.g. 10, 20, 30, 41 gives 101 >> 2 = 25.
    V3D_ASSERT(m_width > 1 || m_height > 1);
    const int32_t width = std::max(m_width / 2, 1);
    const int32_t height = std::max(m_height / 2, 1);
    Ptr<Image> mipmap(new Image(width, height, m_type));
    const int32_t bytes = mipmap->getBytesPerPixel();
    uint8_t* dest = mipmap->getData();
    // A source without pixel data yields an all-zero level of the right size rather than reading a
    // null buffer.
    if (m_size == 0 || bytes != getBytesPerPixel()) {
        std::fill(dest, dest + mipmap->getSize(), uint8_t(0));
        return mipmap;
    }
    // Odd and one-pixel sizes repeat the last column or row instead of reading past it.
    const size_t stride = size_t(m_width) * size_t(bytes);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row0 = m_data.get() + size_t(std::min(2 * y, m_height - 1)) * stride;
        const uint8_t* row1 = m_data.get() + size_t(std::min(2 * y + 1, m_height - 1)) * stride;
        for (int32_t x = 0; x < width; ++x) {
            const size_t left = size_t(std::min(2 * x, m_width - 1)) * size_t(bytes);
            const size_t right = size_t(std::min(2 * x + 1, m_width - 1)) * size_t(bytes);
            for (int32_t c = 0; c < bytes; ++c)
                *dest++ = uint8_t((row0[left + c] + row0[right + c] + row1[left + c] + row1[right + c]) >> 2);
        }
    }
    return mipmap;
}

void Image::brighten(int32_t amount)
{
    // Adds amount to every byte of the buffer, alpha and one-value bytes included, clamped to
    // 0..255; 250 + 10 gives 255, and a negative amount darkens.
    uint8_t* data = m_data.get();
    for (int32_t i = 0; i < m_size; ++i)
        data[i] = uint8_t(std::clamp(int32_t(data[i]) + amount, 0, 255));
}

void Image::darken(int32_t amount)
{
    // Mirror of brighten: 5 - 10 clamps to 0.
    uint8_t* data = m_data.get();
    for (int32_t i = 0; i < m_size; ++i)
        data[i] = uint8_t(std::clamp(int32_t(data[i]) - amount, 0, 255));
}

int32_t NearestPowerOfTwo(int32_t n)
{
    // Rounds to the nearer of the two surrounding powers of two, with ties going up: 1 gives 1, 3
    // gives 4, 5 gives 4 and 6 gives 8. Values below 1 give 0.
    if (n < 1)
        return 0;
    int32_t bits = 0;
    // bits ends one past n's highest set bit, so below <= n < above; the 64-bit shifts keep 1 <<
    // 31 from overflowing.
    while ((int64_t(1) << bits) <= n)
        ++bits;
    const int64_t below = int64_t(1) << (bits - 1);
    const int64_t above = int64_t(1) << bits;
    // Rounds down when the upper power would not fit in int32_t: n = INT32_MAX gives 2^30.
    if (n - below < above - n || above > INT32_MAX)
        return int32_t(below);
    return int32_t(above);
}

}
