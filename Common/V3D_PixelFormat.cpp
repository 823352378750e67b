/*
 * Derives each format's per-channel shift and width from its masks at construction. It also looks
 * formats up by code in a fixed table and maps image types and texture depths to formats.
 */
#include "V3D_PixelFormat.h"

#include "V3D_ExceptionBase.h"

namespace Vantor3D {

PixelFormat::PixelFormat(int32_t code, const std::string& name, int32_t bitsPerPixel, uint32_t redMask,
                         uint32_t greenMask, uint32_t blueMask, uint32_t alphaMask)
    : m_code(code), m_name(name), m_bitsPerPixel(bitsPerPixel), m_redMask(redMask), m_greenMask(greenMask),
      m_blueMask(blueMask), m_alphaMask(alphaMask), m_redShift(getMaskShift(redMask)),
      m_greenShift(getMaskShift(greenMask)), m_blueShift(getMaskShift(blueMask)),
      m_alphaShift(getMaskShift(alphaMask)), m_redBits(getMaskBits(redMask)), m_greenBits(getMaskBits(greenMask)),
      m_blueBits(getMaskBits(blueMask)), m_alphaBits(getMaskBits(alphaMask))
{
}

int32_t PixelFormat::getMaskShift(uint32_t mask)
{
    // A zero mask would loop forever below, so it gives shift 0 and, in getMaskBits, width 0.
    if (!mask)
        return 0;
    int32_t shift = 0;
    // Counts trailing zero bits: 0x7E0 gives 5.
    while (!(mask & 1u)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

int32_t PixelFormat::getMaskBits(uint32_t mask)
{
    mask >>= getMaskShift(mask);
    int32_t bits = 0;
    // Counts the run of ones above the shift: 0x7E0 >> 5 is 0x3F, which is six bits.
    while (mask & 1u) {
        mask >>= 1;
        ++bits;
    }
    return bits;
}

const PixelFormat& GetPixelFormat(int32_t code)
{
    static const PixelFormat* const formats[] = {
        &PIXELFORMAT_R8G8B8,  &PIXELFORMAT_X8R8G8B8, &PIXELFORMAT_A8R8G8B8, &PIXELFORMAT_R5G6B5,
        &PIXELFORMAT_A1R5G5B5, &PIXELFORMAT_X1R4G4B4, &PIXELFORMAT_A4R4G4B4, &PIXELFORMAT_A8,
        &PIXELFORMAT_D16,     &PIXELFORMAT_D32,      &PIXELFORMAT_D15S1,    &PIXELFORMAT_D24S8,
        &PIXELFORMAT_D24X8,   &PIXELFORMAT_D24X4S4,  &PIXELFORMAT_S3_DXT1,  &PIXELFORMAT_S3_DXT2,
        &PIXELFORMAT_S3_DXT3, &PIXELFORMAT_S3_DXT4,  &PIXELFORMAT_S3_DXT5,
    };
    // Linear search in table order; the first format with the code wins.
    for (const PixelFormat* format : formats)
        if (format->getCode() == code)
            return *format;
    V3D_THROW(GeneralException, "Pixelformat not supported!");
}

const PixelFormat& GetImagePixelFormat(int32_t imageType)
{
    // Types 0, 6 and 7 share the single-channel A8 layout. Any unlisted type asserts and falls
    // back to A8R8G8B8.
    switch (imageType) {
    case 0:
    case 6:
    case 7: return PIXELFORMAT_A8;
    case 1: return PIXELFORMAT_A8R8G8B8;
    case 2: return PIXELFORMAT_R8G8B8A8;
    case 3: return PIXELFORMAT_B8G8R8A8;
    case 4: return PIXELFORMAT_R8G8B8;
    case 5: return PIXELFORMAT_B8G8R8;
    default: V3D_ASSERT(false); return PIXELFORMAT_A8R8G8B8;
    }
}

const PixelFormat& GetTextureFormat(int32_t bitsPerPixel, bool alpha)
{
    // Only 16 and 32 bits are served; alpha picks the format that has an alpha mask at that depth.
    if (bitsPerPixel == 16)
        return alpha ? PIXELFORMAT_A4R4G4B4 : PIXELFORMAT_R5G6B5;
    if (bitsPerPixel == 32)
        return alpha ? PIXELFORMAT_A8R8G8B8 : PIXELFORMAT_X8R8G8B8;
    V3D_THROW(GeneralException, "No matching texture format found");
}

}
