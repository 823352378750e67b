#pragma once
// Image files made by the tests themselves: PNGs written by libpng, JPEGs encoded by
// libjpeg-turbo and Targa files laid out byte by byte.
#include <cstdint>
#include <string>
#include <vector>

namespace Fixtures {

typedef std::vector<uint8_t> Bytes;

struct PNGOptions {
    PNGOptions(int type) : colorType(type) {}

    int colorType;         // PNG_COLOR_TYPE_*
    int bitDepth = 8;
    Bytes palette;         // R, G, B per entry, for palette images
    bool transparentColor = false;  // a tRNS chunk marking the colour tRNSColor
    uint8_t tRNSColor[3] = {0, 0, 0};
    bool interlaced = false;
    double fileGamma = 0.0;  // a gAMA chunk when above 0
};

// pixels: rows top to bottom in the PNG's own sample layout (16-bit samples big-endian).
std::string EncodePNG(int width, int height, const PNGOptions& options, const Bytes& pixels);

// components 1 (grey), 3 (RGB) or 4 (CMYK); pixels interleaved, rows top to bottom.
std::string EncodeJPEG(int width, int height, int components, const Bytes& pixels, int quality = 95);

// An 18-byte Targa header followed by body.
std::string TargaFile(uint8_t imageType, int width, int height, uint8_t depth, const Bytes& body,
                      uint8_t descriptor = 0, uint8_t idLength = 0, uint8_t colorMapType = 0, int colorMapLength = 0,
                      uint8_t colorMapEntryBits = 0, int colorMapFirst = 0);

// A deterministic image with smooth colour gradients, suited to lossy codecs.
Bytes Gradient(int width, int height, int channels);

void WriteFile(const std::string& name, const std::string& bytes);
std::string ReadFile(const std::string& name);

}
