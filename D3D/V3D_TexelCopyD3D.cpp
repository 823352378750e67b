/*
 * Writes a four-bytes-per-pixel image into locked texture memory whose rows are pitch bytes apart,
 * either copying each row's bytes unchanged or packing each pixel into two R5G6B5 bytes.
 */
#include "V3D_TexelCopyD3D.h"

#include <cstring>

namespace Vantor3D {

void CopyTexelRows(const Image& image, int rowBytes, uint8_t* destination, int pitch)
{
    // Source rows are width times 4 bytes apart.
    const int sourcePitch = image.getWidth() * 4;
    for (int y = 0; y < image.getHeight(); ++y)
        std::memcpy(destination + size_t(y) * pitch, image.getData(y * sourcePitch), size_t(rowBytes));
}

void PackTexelsR5G6B5(const Image& image, uint8_t* destination, int pitch)
{
    const int sourcePitch = image.getWidth() * 4;
    for (int y = 0; y < image.getHeight(); ++y) {
        const uint8_t* source = image.getData(y * sourcePitch);
        uint8_t* row = destination + size_t(y) * pitch;
        for (int x = 0; x < image.getWidth(); ++x) {
            const uint8_t b = source[4 * x], g = source[4 * x + 1], r = source[4 * x + 2];
            // Example: r 255, g 128, b 64 give 0xF800 | 0x0400 | 0x08 = 0xFC08, which is stored
            // low byte first as 0x08 then 0xFC.
            const uint16_t texel = uint16_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
            row[2 * x] = uint8_t(texel & 0xFF);
            row[2 * x + 1] = uint8_t(texel >> 8);
        }
    }
}

}
