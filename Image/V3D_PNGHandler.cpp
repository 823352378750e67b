/*
 * Reads and writes 8-bit R G B and R G B A PNG files with libpng through the handler's bound
 * streams. The libpng structs are file-level globals so the error callback and the guard structs
 * can reach them; each readImage or writeImage creates them, and its guard destroys them when the
 * call ends. libpng errors go to PNGErrorCallback, which stores the message and longjmps to the
 * setjmp in ReadPNG or WritePNG. That function then returns false, and the public method throws a
 * GeneralException carrying the message. The read, write and flush callbacks raise libpng errors
 * on short reads or failed writes.
 */
#include "V3D_PNGHandler.h"

#include "V3D_ExceptionBase.h"

#include <png.h>

#include <csetjmp>
#include <vector>

namespace Vantor3D {

namespace {

// The read or write in progress.
png_structp g_png = nullptr;
png_infop g_pngInfo = nullptr;
// libpng's message of the error that ended it.
std::string g_pngError;

// libpng errors must not unwind through libpng as C++ exceptions: keep the message and jump
// back to the call that set up the transfer; that call cleans up and throws.
void PNGErrorCallback(png_structp png, png_const_charp message)
{
    // A null message is stored as empty; png_longjmp does not return.
    g_pngError = message ? message : "";
    png_longjmp(png, 1);
}

void PNGReadCallback(png_structp png, png_bytep data, png_size_t length)
{
    std::istream* stream = static_cast<std::istream*>(png_get_io_ptr(png));
    stream->read(reinterpret_cast<char*>(data), std::streamsize(length));
    // A short read, such as from a truncated file, becomes a libpng error and so a jump back to
    // ReadPNG.
    if (stream->gcount() != std::streamsize(length))
        png_error(png, "Read error");
}

void PNGWriteCallback(png_structp png, png_bytep data, png_size_t length)
{
    std::ostream* stream = static_cast<std::ostream*>(png_get_io_ptr(png));
    if (!stream->write(reinterpret_cast<const char*>(data), std::streamsize(length)))
        png_error(png, "Write error");
}

void PNGFlushCallback(png_structp png)
{
    static_cast<std::ostream*>(png_get_io_ptr(png))->flush();
}

struct ReadGuard {
    // Declared only after g_png is non-null, so it runs on every later exit, including throws, and
    // destroys whichever structs exist.
    ~ReadGuard() { png_destroy_read_struct(&g_png, &g_pngInfo, nullptr); }
};

struct WriteGuard {
    ~WriteGuard() { png_destroy_write_struct(&g_png, &g_pngInfo); }
};

// What a transfer works on. It lives in the caller's frame, so that the functions below,
// which call setjmp, own nothing a jump back could skip or leave indeterminate.
struct Transfer {
    std::istream* input;
    std::ostream* output;
    Image* image;
    const Image* source;
    // One pointer per image row, top to bottom, into the image's own buffer.
    std::vector<png_bytep> rows;
};

bool ReadPNG(Transfer& transfer)
{
    // Returns here with a non-zero value when the error callback jumps, and the caller then throws
    // with g_pngError.
    if (setjmp(png_jmpbuf(g_png)))
        return false;
    png_set_read_fn(g_png, transfer.input, PNGReadCallback);
    // The 8 signature bytes were already consumed and checked by readImage.
    png_set_sig_bytes(g_png, 8);
    png_read_info(g_png, g_pngInfo);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0;
    png_get_IHDR(g_png, g_pngInfo, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);

    // Only RGB (type 4) and RGBA (type 2) files are accepted; grey and palette files throw.
    int32_t type = 0;
    if (colorType == PNG_COLOR_TYPE_RGB)
        type = 4;
    else if (colorType == PNG_COLOR_TYPE_RGB_ALPHA)
        type = 2;
    else
        V3D_THROW(NotImplementedException, "Unsupported pixel format");

    // 16-bit samples are cut to 8 bits, the only depth Image stores.
    if (bitDepth == 16)
        png_set_strip_16(g_png);
    // A tRNS chunk expands to an alpha channel, so an RGB file with transparency ends up with four
    // channels and becomes type 2 below.
    if (png_get_valid(g_png, g_pngInfo, PNG_INFO_tRNS))
        png_set_expand(g_png);
    double fileGamma = 0.0;
    // With a gAMA chunk the file's gamma is corrected for a display gamma of 2.2; without one,
    // samples stay as stored.
    if (png_get_gAMA(g_png, g_pngInfo, &fileGamma))
        png_set_gamma(g_png, 2.2, fileGamma);
    // Makes png_read_image return whole de-interlaced rows for interlaced files.
    png_set_interlace_handling(g_png);

    // Applies the transforms above, so the second IHDR query, the row size and the channel count
    // describe the output, not the file.
    png_read_update_info(g_png, g_pngInfo);
    png_get_IHDR(g_png, g_pngInfo, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    const png_size_t rowBytes = png_get_rowbytes(g_png, g_pngInfo);
    if (png_get_channels(g_png, g_pngInfo) == 4)
        type = 2;

    Image& image = *transfer.image;
    image.create(int32_t(width), int32_t(height), type, 0);
    // Checked before decoding so libpng never writes a row longer than the image's packed row; an
    // RGBA image 100 pixels wide has 400-byte rows.
    V3D_ENFORCE(rowBytes == size_t(width) * size_t(image.getBytesPerPixel()), "Unexpected png row size");
    transfer.rows.resize(height);
    for (png_uint_32 i = 0; i < height; ++i)
        transfer.rows[i] = image.getData() + i * rowBytes;
    png_read_image(g_png, transfer.rows.data());
    png_read_end(g_png, g_pngInfo);
    return true;
}

bool WritePNG(Transfer& transfer, int colorType)
{
    if (setjmp(png_jmpbuf(g_png)))
        return false;
    const Image& image = *transfer.source;
    png_set_write_fn(g_png, transfer.output, PNGWriteCallback, PNGFlushCallback);
    png_set_IHDR(g_png, g_pngInfo, png_uint_32(image.getWidth()), png_uint_32(image.getHeight()), 8, colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(g_png, g_pngInfo);
    // Types 2 and 4 have one byte per channel, so width times channel count is the packed row
    // size, e.g. 3 * width for type 4.
    const size_t rowBytes = size_t(image.getWidth()) * size_t(image.getChannelCount());
    transfer.rows.resize(size_t(image.getHeight()));
    for (size_t i = 0; i < transfer.rows.size(); ++i)
        transfer.rows[i] = image.getData() + i * rowBytes;
    png_write_image(g_png, transfer.rows.data());
    png_write_end(g_png, g_pngInfo);
    return true;
}

}

bool PNGHandler::canHandle(const std::string& extension) const
{
    // The image manager lower-cases extensions before asking.
    return extension == "png" || extension == "ping";
}

void PNGHandler::readImage(Image& image)
{
    V3D_ENFORCE(m_inputStream, "No valid input stream");
    png_byte signature[8] = {};
    m_inputStream->read(reinterpret_cast<char*>(signature), 8);
    // Checked before libpng is set up, so a non-PNG stream throws without creating any struct.
    if (m_inputStream->gcount() != 8 || png_sig_cmp(signature, 0, 8) != 0)
        V3D_THROW(GeneralException, "Not a PNG file");

    g_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PNGErrorCallback, nullptr);
    if (!g_png)
        V3D_THROW(GeneralException, "Unable to create png read struct");
    ReadGuard guard;
    g_pngInfo = png_create_info_struct(g_png);
    if (!g_pngInfo)
        V3D_THROW(GeneralException, "Unable to create png info");

    // Destroyed here, on return or throw, once ReadPNG has finished or jumped back.
    Transfer transfer = {m_inputStream, nullptr, &image, nullptr, {}};
    if (!ReadPNG(transfer))
        V3D_THROW(GeneralException, g_pngError);
}

void PNGHandler::writeImage(const Image& image)
{
    g_png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PNGErrorCallback, nullptr);
    V3D_ENFORCE(g_png, "Unable to create png write struct");
    WriteGuard guard;
    g_pngInfo = png_create_info_struct(g_png);
    V3D_ENFORCE(g_pngInfo, "Unable to create png info");

    int colorType = 0;
    // Only R G B A (type 2) and R G B (type 4) images can be written; other types throw before any
    // byte is encoded.
    if (image.getFormat() == 2)
        colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    else if (image.getFormat() == 4)
        colorType = PNG_COLOR_TYPE_RGB;
    else
        V3D_THROW(GeneralException, "Unsupported pixel format");
    V3D_ENFORCE(m_outputStream, "No valid output stream");

    Transfer transfer = {nullptr, m_outputStream, nullptr, &image, {}};
    if (!WritePNG(transfer, colorType))
        V3D_THROW(GeneralException, g_pngError);
}

}
