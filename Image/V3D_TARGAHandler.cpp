/*
 * Reads and writes uncompressed Targa images through the handler's streams. readImage parses the
 * 18-byte header and accepts only true-colour files with 24- or 32-bit pixels, or colour-mapped
 * files with 8-bit indices and 24- or 32-bit entries. It checks that the stream still holds the
 * ID, the map and the pixels before allocating anything, then reads rows from the bottom up unless
 * descriptor bit 0x20 is set. Map indices are expanded into their entries, and the image is then
 * converted out of the file's byte order. writeImage emits a true-colour header, converts a copy
 * into file order and writes its rows from last to first.
 */
#include "V3D_TARGAHandler.h"

#include "V3D_ExceptionBase.h"

#include <cstring>
#include <vector>

namespace Vantor3D {

namespace {

const int32_t HEADER_SIZE = 18;
// Read-side limit per side; at 16384 x 16384 and 4 bytes per pixel the pixel data stays at 1 GiB,
// and every row offset fits an int32.
const int32_t MAX_SIDE = 16384;
const uint8_t COLOR_MAPPED = 1;
const uint8_t TRUE_COLOR = 2;
// Descriptor bit: when it is set, the first row in the file is the top row.
const uint8_t TOP_TO_BOTTOM = 0x20;

struct TargaHeader {
    uint8_t idLength;
    uint8_t colorMapType;
    uint8_t imageType;
    int32_t colorMapFirst;
    int32_t colorMapLength;
    int32_t colorMapEntryBits;
    int32_t width;
    int32_t height;
    int32_t pixelDepth;
    uint8_t descriptor;
};

int32_t ReadWord(const uint8_t* bytes)
{
    return int32_t(bytes[0]) | int32_t(bytes[1]) << 8;
}

// Low byte first; bits above 16 are dropped, so callers must keep the value at or below 0xFFFF.
void WriteWord(uint8_t* bytes, int32_t value)
{
    bytes[0] = uint8_t(value);
    bytes[1] = uint8_t(value >> 8);
}

// The colour-map words sit at offsets 3 and 5 and the entry size at 7; offsets 8-11 are not read.
TargaHeader ParseHeader(const uint8_t* bytes)
{
    TargaHeader header;
    header.idLength = bytes[0];
    header.colorMapType = bytes[1];
    header.imageType = bytes[2];
    header.colorMapFirst = ReadWord(bytes + 3);
    header.colorMapLength = ReadWord(bytes + 5);
    header.colorMapEntryBits = bytes[7];
    header.width = ReadWord(bytes + 12);
    header.height = ReadWord(bytes + 14);
    header.pixelDepth = bytes[16];
    header.descriptor = bytes[17];
    return header;
}

// Throws when fewer bytes arrive than asked for; a count of 0 reads nothing and passes.
void ReadExactly(std::istream& stream, void* dest, int64_t count)
{
    stream.read(static_cast<char*>(dest), std::streamsize(count));
    if (stream.gcount() != std::streamsize(count))
        V3D_THROW(GeneralException, "Unexpected end of targa file");
}

// Measures by seeking to the end and back, so the stream must be seekable; a failed tellg (-1) or
// a failed seek throws.
int64_t RemainingBytes(std::istream& stream)
{
    const std::streamoff here = stream.tellg();
    stream.seekg(0, std::ios::end);
    const std::streamoff end = stream.tellg();
    stream.seekg(here, std::ios::beg);
    if (here < 0 || end < here || stream.fail())
        V3D_THROW(GeneralException, "Unable to read targa file");
    return int64_t(end - here);
}

// The blue-green-red image type holding one pixel of the given byte count.
int32_t FileOrderType(int32_t bytesPerPixel)
{
    // Four bytes per pixel map to type 3, and any other count to 5.
    return bytesPerPixel == 4 ? 3 : 5;
}

}

// Exact, case-sensitive match.
bool TARGAHandler::canHandle(const std::string& extension) const
{
    return extension == "tga" || extension == "targa";
}

void TARGAHandler::readImage(Image& image)
{
    V3D_ENFORCE(m_inputStream, "No valid input stream");
    uint8_t headerBytes[HEADER_SIZE];
    ReadExactly(*m_inputStream, headerBytes, HEADER_SIZE);
    const TargaHeader header = ParseHeader(headerBytes);

    // Types above 8 are refused here; the remaining unsupported types 0-8 fall through to the
    // pixel-format check.
    if (header.imageType > 8)
        V3D_THROW(NotImplementedException, "Compressed targa files are not supported");
    // A map must be present and the indices must be 8-bit; 15- or 16-bit map entries are refused.
    const bool mapped = header.imageType == COLOR_MAPPED && header.colorMapType == 1 && header.pixelDepth == 8 &&
                        (header.colorMapEntryBits == 24 || header.colorMapEntryBits == 32);
    const bool trueColor = header.imageType == TRUE_COLOR && (header.pixelDepth == 24 || header.pixelDepth == 32);
    if (!mapped && !trueColor)
        V3D_THROW(NotImplementedException, "Pixel format not supported");
    if (header.width > MAX_SIDE || header.height > MAX_SIDE)
        V3D_THROW(GeneralException, "Targa image too large");

    // Each entry is rounded up to whole bytes: 256 entries of 24 bits take 768 bytes. A map is
    // read past whenever colorMapType is 1, even in a true-colour file.
    const int64_t mapBytes = header.colorMapType == 1 ? int64_t(header.colorMapLength) * ((header.colorMapEntryBits + 7) / 8) : 0;
    const int32_t fileBytesPerPixel = header.pixelDepth / 8;
    // int64 so that 16384 x 16384 x 4 cannot overflow.
    const int64_t pixelBytes = int64_t(header.width) * header.height * fileBytesPerPixel;
    // Checked before image.create and the vectors, so a header claiming a huge size in a short
    // file fails without allocating.
    if (RemainingBytes(*m_inputStream) < header.idLength + mapBytes + pixelBytes)
        V3D_THROW(GeneralException, "Targa file too short for its size");

    // Skips the ID field.
    m_inputStream->ignore(header.idLength);
    // Zero-length when the file has no map; ReadExactly then reads nothing.
    std::vector<uint8_t> colorMap(static_cast<size_t>(mapBytes));
    ReadExactly(*m_inputStream, colorMap.data(), mapBytes);

    // Pixels come in as blue-green-red; colour-mapped ones take their map entry's layout.
    const int32_t bytesPerPixel = mapped ? header.colorMapEntryBits / 8 : fileBytesPerPixel;
    image.create(header.width, header.height, FileOrderType(bytesPerPixel), 0);
    const size_t rowBytes = size_t(header.width) * size_t(bytesPerPixel);
    const size_t fileRowBytes = size_t(header.width) * size_t(fileBytesPerPixel);
    // Used only for mapped files, where one index byte per pixel makes fileRowBytes equal to the
    // width.
    std::vector<uint8_t> indices(mapped ? fileRowBytes : 0);
    for (int32_t i = 0; i < header.height; ++i) {
        // Without the top-to-bottom bit, a file of height 4 puts i = 0 into row 3 and i = 3 into
        // row 0.
        const int32_t row = header.descriptor & TOP_TO_BOTTOM ? i : header.height - 1 - i;
        // The largest offset, 16383 x 65536 (about 1.07e9), still fits an int32.
        uint8_t* dest = image.getData(int32_t(row * rowBytes));
        if (!mapped) {
            // True-colour rows are copied in as stored, in blue-green-red order.
            ReadExactly(*m_inputStream, dest, int64_t(rowBytes));
            continue;
        }
        ReadExactly(*m_inputStream, indices.data(), int64_t(fileRowBytes));
        for (size_t x = 0; x < fileRowBytes; ++x, dest += bytesPerPixel) {
            // Indices count from colorMapFirst: with a first entry of 16, index 20 selects entry
            // 4.
            const int32_t entry = int32_t(indices[x]) - header.colorMapFirst;
            if (entry < 0 || entry >= header.colorMapLength)
                V3D_THROW(GeneralException, "Targa colour index outside the colour map");
            std::memcpy(dest, colorMap.data() + size_t(entry) * size_t(bytesPerPixel), size_t(bytesPerPixel));
        }
    }
    // From file order to format 2 for four-byte pixels and to 4 otherwise.
    image.convert(bytesPerPixel == 4 ? 2 : 4);
}

void TARGAHandler::writeImage(const Image& image)
{
    const int32_t type = image.getFormat();
    // Types 0, 6 and 7 are refused.
    if (type == 0 || type == 6 || type == 7)
        V3D_THROW(NotImplementedException, "Cannot write 8-bit targa image");
    // 0xFFFF because WriteWord keeps only 16 bits.
    V3D_ENFORCE(image.getWidth() <= 0xFFFF && image.getHeight() <= 0xFFFF, "Image too large for a targa file");

    // Zeroed: no ID, no map, origin 0 and descriptor 0, which means bottom-to-top rows and matches
    // the loop below.
    uint8_t header[HEADER_SIZE] = {};
    header[2] = TRUE_COLOR;
    WriteWord(header + 12, image.getWidth());
    WriteWord(header + 14, image.getHeight());
    header[16] = uint8_t(image.getBitsPerPixel());
    V3D_ENFORCE(m_outputStream, "No valid output stream");
    m_outputStream->write(reinterpret_cast<const char*>(header), HEADER_SIZE);

    // Converts a copy so the caller's image keeps its format.
    Image fileOrder(image);
    fileOrder.convert(FileOrderType(image.getBytesPerPixel()));
    const size_t rowBytes = size_t(image.getWidth()) * size_t(image.getBytesPerPixel());
    // Last row first, as descriptor 0 requires.
    for (int32_t row = image.getHeight() - 1; row >= 0; --row)
        m_outputStream->write(reinterpret_cast<const char*>(fileOrder.getData(int32_t(row * rowBytes))),
                              std::streamsize(rowBytes));
}

}
