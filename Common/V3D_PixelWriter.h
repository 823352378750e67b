/*
 * Composes each pixel's channels into one integer through the pixel format, stores that integer's
 * low bytes at the current position and moves one pixel right. A pixel's address is y times the
 * stride plus x times the bytes per pixel. Only 8, 16, 24 and 32 bits per pixel are stored. Any
 * other width leaves the buffer untouched but still advances x.
 */
#pragma once
// Packs colours into a raw pixel buffer through a pixel format, most significant byte first.
// The caller positions the writer at the start of each row.
#include "V3D_Assert.h"
#include "V3D_PixelFormat.h"
#include "V3D_TemplateColor3.h"
#include "V3D_TemplateColor4.h"

#include <cstdint>

namespace Vantor3D {

class PixelWriter {
public:
    PixelWriter(uint8_t* data, const PixelFormat& pixelFormat, int32_t stride, int32_t x = 0, int32_t y = 0)
        : m_data(data), m_pf(pixelFormat), m_stride(stride), m_xPos(x), m_yPos(y)
    {
    }

    // Swaps the buffer, format, stride and position together. The writer neither frees nor copies
    // the buffer it is given.
    void reset(uint8_t* data, const PixelFormat& pixelFormat, int32_t stride, int32_t x = 0, int32_t y = 0)
    {
        m_data = data;
        m_pf = pixelFormat;
        m_stride = stride;
        m_xPos = x;
        m_yPos = y;
    }

    void setPosition(int32_t x, int32_t y)
    {
        m_xPos = x;
        m_yPos = y;
    }

    int32_t getXPos() const { return m_xPos; }
    int32_t getYPos() const { return m_yPos; }

    void writePixel(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
    {
        const uint32_t value = m_pf.compose(r, g, b, a);
        // Checks only the right edge of the row. Nothing here checks y against the buffer's
        // height.
        V3D_ASSERT(m_xPos * m_pf.getBytesPerPixel() < m_stride);
        // The offset is computed in 64 bits, so large images do not overflow int32. Example:
        // stride 1024, 4 bytes per pixel, x 3, y 2 gives 2*1024 + 3*4 = 2060.
        uint8_t* dest = m_data + int64_t(m_yPos) * m_stride + int64_t(m_xPos) * m_pf.getBytesPerPixel();
        switch (m_pf.getBitsPerPixel()) {
        case 8:
            dest[0] = uint8_t(value);
            break;
        case 16:
            dest[0] = uint8_t(value >> 8);
            dest[1] = uint8_t(value);
            break;
        case 24:
            dest[0] = uint8_t(value >> 16);
            dest[1] = uint8_t(value >> 8);
            dest[2] = uint8_t(value);
            break;
        case 32:
            dest[0] = uint8_t(value >> 24);
            dest[1] = uint8_t(value >> 16);
            dest[2] = uint8_t(value >> 8);
            dest[3] = uint8_t(value);
            break;
        default:
            break;
        }
        // Advancing here lets consecutive calls fill a row left to right without calling
        // setPosition.
        ++m_xPos;
    }

    void writeColor(const TemplateColor4<int>& color)
    {
        // Each int component is cut to its low 8 bits, so 256 becomes 0 and 300 becomes 44.
        writePixel(uint8_t(color.r()), uint8_t(color.g()), uint8_t(color.b()), uint8_t(color.a()));
    }

    void writeColor(const TemplateColor3<int>& color)
    {
        // Three-channel colours are written with alpha 0.
        writePixel(uint8_t(color.r()), uint8_t(color.g()), uint8_t(color.b()), 0);
    }

private:
    // The buffer is not owned, and it must stay valid while pixels are written.
    uint8_t* m_data;
    PixelFormat m_pf;
    int32_t m_stride;
    int32_t m_xPos;
    int32_t m_yPos;
};

}
