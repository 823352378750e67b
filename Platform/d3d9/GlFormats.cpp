/*
 * Maps each Direct3D format the device accepts to its GL storage, transfer format and type, pixel
 * size, depth flag and sampler swizzle. FindGlFormat does a linear scan of the table and returns
 * the first match. SetOpaqueAlpha rewrites the unused X bits of readback data so they match what a
 * sampler sees.
 */
#include "GlFormats.h"

#include <cstring>

namespace {


// The swizzle makes GL sample like Direct3D. X formats read alpha as one, A8 keeps its alpha in
// red and reads (0,0,0,a), and L8 and A8L8 copy luminance into all three colour components. 5_6_5
// with GL_RGB puts red in the top five bits, which is Direct3D's R5G6B5 layout.
const GlFormat FORMATS[] = {
    {D3DFMT_A8R8G8B8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, false, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}},
    {D3DFMT_X8R8G8B8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, false, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}},
    {D3DFMT_R8G8B8, GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE, 3, false, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}},
    {D3DFMT_R5G6B5, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2, false, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}},
    {D3DFMT_A1R5G5B5, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2, false,
     {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}},
    {D3DFMT_X1R5G5B5, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2, false,
     {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}},
    {D3DFMT_A4R4G4B4, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 2, false,
     {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}},
    {D3DFMT_X4R4G4B4, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 2, false,
     {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}},
    {D3DFMT_A8, GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1, false, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED}},
    {D3DFMT_L8, GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1, false, {GL_RED, GL_RED, GL_RED, GL_ONE}},
    {D3DFMT_A8L8, GL_RG8, GL_RG, GL_UNSIGNED_BYTE, 2, false, {GL_RED, GL_RED, GL_RED, GL_GREEN}},
    {D3DFMT_V8U8, GL_RG8_SNORM, GL_RG, GL_BYTE, 2, false, {GL_RED, GL_GREEN, GL_ONE, GL_ONE}},
    {D3DFMT_Q8W8V8U8, GL_RGBA8_SNORM, GL_RGBA, GL_BYTE, 4, false, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}},
    {D3DFMT_V16U16, GL_RG16_SNORM, GL_RG, GL_SHORT, 4, false, {GL_RED, GL_GREEN, GL_ONE, GL_ONE}},
    {D3DFMT_D24S8, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 4, true,
     {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}},
    {D3DFMT_D24X8, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 4, true,
     {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}},
    {D3DFMT_D16, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, 2, true,
     {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}},
    {D3DFMT_D32, GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, 4, true,
     {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}},
};

}

const GlFormat* FindGlFormat(D3DFORMAT format)
{
    for (const GlFormat& f : FORMATS)
        if (f.format == format)
            return &f;
    return nullptr;
}

// Formats not handled by the switch are left as they are.
void SetOpaqueAlpha(D3DFORMAT format, void* pixels, size_t count)
{
    uint8_t* bytes = static_cast<uint8_t*>(pixels);
    switch (format) {
    case D3DFMT_X8R8G8B8:
        // BGRA with unsigned bytes stores each pixel as B, G, R, X, so byte 3 of every 4 is the X
        // byte.
        for (size_t i = 0; i < count; ++i)
            bytes[4 * i + 3] = 0xFF;
        break;
    case D3DFMT_X1R5G5B5:
        // Byte 1 of each little-endian 16-bit pixel holds bits 8 to 15. 0x80 sets bit 15, the X
        // bit, and 0xF0 sets bits 12 to 15, the X nibble, without touching the colour bits.
        for (size_t i = 0; i < count; ++i)
            bytes[2 * i + 1] |= 0x80;
        break;
    case D3DFMT_X4R4G4B4:
        for (size_t i = 0; i < count; ++i)
            bytes[2 * i + 1] |= 0xF0;
        break;
    default:
        break;
    }
}
