/*
 * Keeps pictures in floating point and turns them into files: colour blending helpers, tileable
 * value noise and its fractal sums built on an integer hash, and a Canvas with row-major colour
 * and alpha planes. Both writers quantise every channel through ToByte, whose per-pixel dither
 * comes from Grain. For a mask picture, maskToColour has to run before writing so that the colour
 * channels carry the alpha.
 */
#include "Raster.h"

#include "V3D_ExceptionBase.h"
#include "V3D_Image.h"
#include "V3D_ImageManager.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <memory>

#include <jpeglib.h>

namespace Content {

Rgb Mix(Rgb a, Rgb b, float t)
{
    // Not clamped: t outside [0, 1] extrapolates. With t = 0.25, a channel going from 0 to 1 gives
    // 0.25.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb Hex(uint32_t rgb)
{
    // For example, 0xFF8000 gives (1, 128/255 ≈ 0.502, 0).
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f};
}

float Clamp01(float x)
{
    return x < 0 ? 0 : (x > 1 ? 1 : x);
}

float SmoothStep(float edge0, float edge1, float x)
{
    const float t = Clamp01((x - edge0) / (edge1 - edge0));
    // With edges 0 and 1 and x = 0.5: t = 0.5, so 0.25 × 2 = 0.5.
    return t * t * (3 - 2 * t);
}

float Coverage(float distanceInPixels)
{
    // A distance of -0.5 gives full coverage, 0 gives 0.5, and 0.5 or more gives none.
    return Clamp01(0.5f - distanceInPixels);
}

namespace {

uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed)
{
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

float Lattice(int x, int y, int period, uint32_t seed)
{
    // C++ % keeps the sign, so both sides are wrapped into [0, period). For x = -1 and period 4:
    // (-1 + 4) % 4 = 3, which makes the lattice repeat.
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    // The low 24 bits are scaled into [0, 1].
    return (Hash(uint32_t(x), uint32_t(y), seed) & 0xFFFFFF) / float(0xFFFFFF);
}

}

float ValueNoise(float x, float y, int period, uint32_t seed)
{
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = int(fx), iy = int(fy);
    float tx = x - fx, ty = y - fy;
    // The smoothstep fade keeps the slope continuous across cell edges.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const float a = Lattice(ix, iy, period, seed), b = Lattice(ix + 1, iy, period, seed);
    const float c = Lattice(ix, iy + 1, period, seed), d = Lattice(ix + 1, iy + 1, period, seed);
    // Bilinear blend of the four corners: along x on both rows, then along y between them.
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float Fbm(float x, float y, int period, int octaves, uint32_t seed)
{
    float sum = 0, weight = 0.5f, total = 0;
    for (int i = 0; i < octaves; ++i) {
        // Each octave gets its own seed. Period doubles along with the coordinates, so every
        // octave still tiles on the same picture.
        sum += weight * ValueNoise(x, y, period, seed + uint32_t(i) * 977u);
        total += weight;
        x *= 2;
        y *= 2;
        period *= 2;
        weight *= 0.5f;
    }
    // The sum is divided by the summed weights to stay in [0, 1]. With three octaves the weights
    // are 0.5, 0.25 and 0.125, which total 0.875.
    return sum / total;
}

float Grain(int x, int y, uint32_t seed)
{
    // Sixteen bits give 0 to 65535, and dividing by 32767.5 and subtracting 1 maps that onto [-1,
    // 1].
    return (Hash(uint32_t(x), uint32_t(y), seed ^ 0x9e3779b9u) & 0xFFFF) / 32767.5f - 1.0f;
}

Canvas::Canvas(int width, int height)
    : m_width(width), m_height(height), m_colour(size_t(width) * height), m_alpha(size_t(width) * height, 0.0f)
{
}

void Canvas::blend(int x, int y, Rgb colour, float coverage)
{
    Rgb& c = at(x, y);
    // Coverage is clamped: 0 leaves the pixel unchanged and 1 replaces it.
    c = Mix(c, colour, Clamp01(coverage));
}

void Canvas::maskToColour()
{
    for (size_t i = 0; i < m_colour.size(); ++i)
        m_colour[i] = {m_alpha[i], m_alpha[i], m_alpha[i]};
}

namespace {

// A byte with a half-step of dither, so smooth ramps do not band. The same dither on every
// channel keeps a mask's colour channels equal to its alpha.
uint8_t ToByte(float value, int x, int y)
{
    // Adds up to half a step of dither. A value of 0.5 becomes 127.5 plus or minus 0.5.
    const float dithered = Clamp01(value) * 255.0f + 0.5f * Grain(x, y, 17u);
    // Clamped after dithering, so values at 0 or 1 stay within a byte.
    return uint8_t(std::lround(std::clamp(dithered, 0.0f, 255.0f)));
}

}

void Canvas::writePNG(const std::string& fileName, bool withAlpha) const
{
    using namespace Vantor3D;
    // Image type 2 is R G B A, type 4 R G B.
    const int32_t channels = withAlpha ? 4 : 3;
    Ptr<Image> image(new Image(m_width, m_height, withAlpha ? 2 : 4));
    uint8_t* data = image->getData();
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            const size_t i = size_t(y) * m_width + x;
            uint8_t* pixel = data + i * channels;
            pixel[0] = ToByte(m_colour[i].r, x, y);
            pixel[1] = ToByte(m_colour[i].g, x, y);
            pixel[2] = ToByte(m_colour[i].b, x, y);
            if (withAlpha)
                pixel[3] = ToByte(m_alpha[i], x, y);
        }
    V3D_ENFORCE(ImageManager::getInstance().writeImage(image, fileName), "Unable to write a picture");
}

void Canvas::writeJPEG(const std::string& fileName, int quality) const
{
    // The file is opened first, so an unwritable path stops the write before libjpeg is set up.
    std::FILE* file = std::fopen(fileName.c_str(), "wb");
    V3D_ENFORCE(file, "Unable to create a picture file");
    jpeg_compress_struct compress;
    jpeg_error_mgr errors;
    compress.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compress);
    jpeg_stdio_dest(&compress, file);
    compress.image_width = JDIMENSION(m_width);
    compress.image_height = JDIMENSION(m_height);
    // These fields are set before jpeg_set_defaults, because libjpeg picks its defaults from the
    // input colour space.
    compress.input_components = 3;
    compress.in_color_space = JCS_RGB;
    jpeg_set_defaults(&compress);
    jpeg_set_quality(&compress, quality, TRUE);
    // Full-resolution chroma: the pictures carry fine coloured detail.
    for (int i = 0; i < compress.num_components; ++i)
        compress.comp_info[i].h_samp_factor = compress.comp_info[i].v_samp_factor = 1;
    jpeg_start_compress(&compress, TRUE);
    // A single scanline buffer is refilled for each row and handed to libjpeg one line at a time.
    std::vector<uint8_t> row(size_t(m_width) * 3);
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            const Rgb& c = m_colour[size_t(y) * m_width + x];
            row[size_t(x) * 3 + 0] = ToByte(c.r, x, y);
            row[size_t(x) * 3 + 1] = ToByte(c.g, x, y);
            row[size_t(x) * 3 + 2] = ToByte(c.b, x, y);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&compress, rows, 1);
    }
    jpeg_finish_compress(&compress);
    jpeg_destroy_compress(&compress);
    // fclose runs after finish and destroy so every compressed byte is flushed. Its result is
    // checked because buffered write errors can surface only on close.
    const bool written = std::fclose(file) == 0;
    V3D_ENFORCE(written, "Unable to write a picture file");
}

} // namespace Content
