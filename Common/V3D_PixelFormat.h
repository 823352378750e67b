/*
 * Each PixelFormat keeps its masks plus the shift and width derived from them. compose uses those
 * to pack four 8-bit channel values into one integer. The constants below are shared process-wide,
 * and formats whose masks are all zero compose every colour to 0.
 */
#pragma once
// How one pixel is packed: code, name, size and one mask per channel. Masks read the pixel as
// one integer whose most significant byte comes first in memory.
#include <cstdint>
#include <string>

namespace Vantor3D {

class PixelFormat {
public:
    PixelFormat() = default;
    PixelFormat(int32_t code, const std::string& name, int32_t bitsPerPixel, uint32_t redMask, uint32_t greenMask,
                uint32_t blueMask, uint32_t alphaMask);

    int32_t getCode() const { return m_code; }
    std::string getName() const { return m_name; }
    int32_t getBitsPerPixel() const { return m_bitsPerPixel; }
    // Integer division, so formats listed with 0 bits give 0 bytes.
    int32_t getBytesPerPixel() const { return m_bitsPerPixel / 8; }

    uint32_t compose(uint8_t r, uint8_t g, uint8_t b, uint8_t a) const
    {
        // Example in R5G6B5: r = 0xFF becomes 0x1F << 11 = 0xF800, and g = 0x80 becomes 0x20 << 5
        // = 0x400.
        return pack(r, m_redShift, m_redBits) | pack(g, m_greenShift, m_greenBits) |
               pack(b, m_blueShift, m_blueBits) | pack(a, m_alphaShift, m_alphaBits);
    }

    static int32_t getMaskShift(uint32_t mask);
    static int32_t getMaskBits(uint32_t mask);

private:
    static uint32_t pack(uint8_t value, int32_t shift, int32_t bits)
    {
        // Keeps the top bits of the 8-bit value (a 4-bit channel drops 8 - 4 = 4 low bits), then
        // moves them to the channel's shift. A width of 0 adds nothing.
        return bits ? (uint32_t(value) >> (8 - bits)) << shift : 0u;
    }

    // Zero-initialised, so a default-constructed format has no size and composes to 0.
    int32_t m_code = 0;
    std::string m_name;
    int32_t m_bitsPerPixel = 0;
    uint32_t m_redMask = 0, m_greenMask = 0, m_blueMask = 0, m_alphaMask = 0;
    int32_t m_redShift = 0, m_greenShift = 0, m_blueShift = 0, m_alphaShift = 0;
    int32_t m_redBits = 0, m_greenBits = 0, m_blueBits = 0, m_alphaBits = 0;
};

// In R8G8B8 red occupies the top of the 24 bits, at shift 16 with width 8.
inline const PixelFormat PIXELFORMAT_R8G8B8(0, "R8G8B8", 24, 0xFF0000, 0xFF00, 0xFF, 0);
inline const PixelFormat PIXELFORMAT_B8G8R8(0, "R8G8B8", 24, 0xFF, 0xFF00, 0xFF0000, 0);
inline const PixelFormat PIXELFORMAT_X8R8G8B8(2, "X8R8G8B8", 32, 0xFF0000, 0xFF00, 0xFF, 0);
// 0xFF000000 gives alpha shift 24, so compose(r,g,b,a) yields a<<24 | r<<16 | g<<8 | b.
inline const PixelFormat PIXELFORMAT_A8R8G8B8(3, "A8R8G8B8", 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
inline const PixelFormat PIXELFORMAT_R8G8B8A8(4, "R8G8B8A8", 32, 0xFF000000, 0xFF0000, 0xFF00, 0xFF);
inline const PixelFormat PIXELFORMAT_B8G8R8A8(5, "B8G8R8A8", 32, 0xFF00, 0xFF0000, 0xFF000000, 0xFF);
inline const PixelFormat PIXELFORMAT_R5G6B5(6, "R5G6B5", 16, 0xF800, 0x7E0, 0x1F, 0);
inline const PixelFormat PIXELFORMAT_A1R5G5B5(8, "A1R5G5B5", 16, 0x7C00, 0x3E0, 0x1F, 0x8000);
inline const PixelFormat PIXELFORMAT_X1R4G4B4(9, "X1R4G4B4", 16, 0xF00, 0xF0, 0xF, 0);
inline const PixelFormat PIXELFORMAT_A4R4G4B4(10, "A4R4G4B4", 16, 0xF00, 0xF0, 0xF, 0xF000);
// A8 has only an alpha mask, so compose writes alpha alone into the low byte.
inline const PixelFormat PIXELFORMAT_A8(11, "A8", 8, 0, 0, 0, 0xFF);
inline const PixelFormat PIXELFORMAT_D16(19, "D16", 16, 0, 0, 0, 0);
inline const PixelFormat PIXELFORMAT_D32(20, "D32", 32, 0, 0, 0, 0);
inline const PixelFormat PIXELFORMAT_D15S1(21, "D15S1", 16, 0, 0, 0, 0);
inline const PixelFormat PIXELFORMAT_D24S8(22, "D24S8", 32, 0, 0, 0, 0);
inline const PixelFormat PIXELFORMAT_D24X8(23, "D24X8", 32, 0, 0, 0, 0);
inline const PixelFormat PIXELFORMAT_D24X4S4(24, "D24X4S4", 32, 0, 0, 0, 0);
inline const PixelFormat PIXELFORMAT_S3_DXT1(25, "S3:DXT1", 0, 0, 0, 0, 0);
inline const PixelFormat PIXELFORMAT_S3_DXT2(26, "S3:DXT2", 0, 0, 0, 0, 0);
inline const PixelFormat PIXELFORMAT_S3_DXT3(27, "S3:DXT3", 0, 0, 0, 0, 0);
inline const PixelFormat PIXELFORMAT_S3_DXT4(28, "S3:DXT4", 0, 0, 0, 0, 0);
inline const PixelFormat PIXELFORMAT_S3_DXT5(29, "S3:DXT5", 0, 0, 0, 0, 0);

// The constant with that code; codes without one throw "Pixelformat not supported!".
const PixelFormat& GetPixelFormat(int32_t code);
// The memory layout of an image type.
const PixelFormat& GetImagePixelFormat(int32_t imageType);
// Serves 16 or 32 bits only; other depths throw.
const PixelFormat& GetTextureFormat(int32_t bitsPerPixel, bool alpha);

}
