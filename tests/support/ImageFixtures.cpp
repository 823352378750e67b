/*
 * Builds image bytes in memory for decoder tests. PNG is written through libpng with a write
 * callback that appends to a std::string, and JPEG through libjpeg's memory destination. TGA has
 * its 18-byte header assembled by hand. Pixel data comes from the caller or from Gradient, and
 * ReadFile and WriteFile move the results to and from disk. Encoder errors end the process instead
 * of returning, so a test never sees half-built output.
 */
#include "ImageFixtures.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <jpeglib.h>
#include <sstream>
#include <stdexcept>

namespace Fixtures {

namespace {

void AppendToString(png_structp png, png_bytep data, png_size_t length)
{
    // The io pointer is the std::string that EncodePNG passed to png_set_write_fn.
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// Nothing is buffered, because every chunk is appended as soon as libpng hands it over.
void NoFlush(png_structp) {}

// A fixture that libpng refuses is a broken test; unwinding through libpng is not an option.
[[noreturn]] void FixtureError(png_structp, png_const_charp message)
{
    std::fprintf(stderr, "fixture PNG: %s\n", message);
    std::abort();
}

}

std::string EncodePNG(int width, int height, const PNGOptions& options, const Bytes& pixels)
{
    std::string out;
    // FixtureError aborts, so no setjmp recovery point is needed. The info struct and write
    // function depend on this struct existing first.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, FixtureError, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendToString, NoFlush);
    // The options go to libpng unchecked. A combination it rejects, such as bit depth 16 with a
    // palette, ends in FixtureError.
    png_set_IHDR(png, info, width, height, options.bitDepth, options.colorType,
                 options.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // Palette bytes are read as RGB triples, and a trailing 1 or 2 bytes are dropped. For example,
    // 7 bytes give 2 entries.
    for (size_t i = 0; i + 2 < options.palette.size(); i += 3)
        palette.push_back(png_color{options.palette[i], options.palette[i + 1], options.palette[i + 2]});
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    png_color_16 transparent = {};
    if (options.transparentColor) {
        // 16-bit images widen the 8-bit key by 257, so 255 becomes 65535 and 128 becomes 32896.
        const int scale = options.bitDepth == 16 ? 257 : 1;
        transparent.red = png_uint_16(options.tRNSColor[0] * scale);
        transparent.green = png_uint_16(options.tRNSColor[1] * scale);
        transparent.blue = png_uint_16(options.tRNSColor[2] * scale);
        // Only red, green and blue are filled in, so a grey image's key stays at gray = 0.
        png_set_tRNS(png, info, nullptr, 0, &transparent);
    }
    // The gAMA chunk is written only for a positive gamma.
    if (options.fileGamma > 0.0)
        png_set_gAMA(png, info, options.fileGamma);
    png_write_info(png, info);
    // The row size comes from the header just written. For example, 4 pixels of 8-bit RGBA are 16
    // bytes, so pixels must hold height * rowBytes tightly packed bytes.
    const size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[size_t(y)] = const_cast<png_bytep>(pixels.data() + size_t(y) * rowBytes);
    // png_write_image does the Adam7 passes itself when interlacing was requested.
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string EncodeJPEG(int width, int height, int components, const Bytes& pixels, int quality)
{
    jpeg_compress_struct encoder;
    jpeg_error_mgr errors;
    // The standard error manager's error exit ends the process, which matches the abort-on-failure
    // PNG path.
    encoder.err = jpeg_std_error(&errors);
    jpeg_create_compress(&encoder);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates and grows the buffer. buffer and size are final only after
    // jpeg_finish_compress.
    jpeg_mem_dest(&encoder, &buffer, &size);
    encoder.image_width = JDIMENSION(width);
    encoder.image_height = JDIMENSION(height);
    encoder.input_components = components;
    // 1 component is greyscale and 4 is CMYK. Any other count, 2 included, is treated as RGB.
    encoder.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
    // Must follow in_color_space, because the defaults are chosen from the input colour space.
    jpeg_set_defaults(&encoder);
    // TRUE limits quantisation tables to baseline values.
    jpeg_set_quality(&encoder, quality, TRUE);
    jpeg_start_compress(&encoder, TRUE);
    while (encoder.next_scanline < encoder.image_height) {
        // Rows are expected tightly packed at width * components bytes each.
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + size_t(encoder.next_scanline) * size_t(width * components));
        jpeg_write_scanlines(&encoder, &row, 1);
    }
    jpeg_finish_compress(&encoder);
    jpeg_destroy_compress(&encoder);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    // Released with free, as jpeg_mem_dest allocates with malloc.
    free(buffer);
    return out;
}

std::string TargaFile(uint8_t imageType, int width, int height, uint8_t depth, const Bytes& body, uint8_t descriptor,
                      uint8_t idLength, uint8_t colorMapType, int colorMapLength, uint8_t colorMapEntryBits,
                      int colorMapFirst)
{
    // 16-bit fields are stored low byte first, so width 300 becomes 0x2C, 0x01. Bytes 8 to 11, the
    // image origin, stay zero, and values above 65535 are truncated.
    const uint8_t header[18] = {idLength,
                                colorMapType,
                                imageType,
                                uint8_t(colorMapFirst),
                                uint8_t(colorMapFirst >> 8),
                                uint8_t(colorMapLength),
                                uint8_t(colorMapLength >> 8),
                                colorMapEntryBits,
                                0,
                                0,
                                0,
                                0,
                                uint8_t(width),
                                uint8_t(width >> 8),
                                uint8_t(height),
                                uint8_t(height >> 8),
                                depth,
                                descriptor};
    std::string out(reinterpret_cast<const char*>(header), sizeof header);
    // The body is appended unchanged and no footer is written, so the caller supplies any ID,
    // colour map and pixel data in file order.
    out.append(reinterpret_cast<const char*>(body.data()), body.size());
    return out;
}

Bytes Gradient(int width, int height, int channels)
{
    // The buffer is interleaved by channel within each pixel and row-major.
    Bytes pixels(size_t(width) * size_t(height) * size_t(channels));
    size_t i = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                pixels[i++] = uint8_t(c == 0 ? x * 255 / (width > 1 ? width - 1 : 1)
                                      : c == 1 ? y * 255 / (height > 1 ? height - 1 : 1)
                                               : (x + y) * 127 / (width + height));
    return pixels;
}

void WriteFile(const std::string& name, const std::string& bytes)
{
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // The stream state covers both a failed open and a short write.
    if (!out)
        throw std::runtime_error("cannot write fixture " + name);
}

std::string ReadFile(const std::string& name)
{
    // A file that cannot be opened yields an empty string rather than an error.
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}
