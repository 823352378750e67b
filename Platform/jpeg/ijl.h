#pragma once
// The JPEG-library operations the engine calls: decode a JPEG held in memory into a
// caller-owned pixel buffer. Built on libjpeg-turbo; nothing is printed and nothing exits.
#include <cstdint>

enum IJLERR : int32_t {
    IJL_OK = 0,
    IJL_INVALID_ARGUMENT = -1,
    IJL_NOT_INITIALIZED = -2,
    IJL_OUT_OF_MEMORY = -3,
    IJL_UNSUPPORTED_IOTYPE = -4,
    IJL_BAD_BUFFER = -5,
    IJL_BAD_HEADER = -6,
    IJL_BAD_DESTINATION = -7,
    IJL_DECODE_FAILED = -8,
    IJL_TRUNCATED_DATA = -9,
};

enum IJLIOTYPE : int32_t {
    IJL_JBUFF_READPARAMS = 1,
    IJL_JBUFF_READWHOLEIMAGE = 2,
};

enum IJL_COLOR : int32_t {
    IJL_OTHER = 0,
    IJL_G = 1,
    IJL_RGB = 2,
    IJL_YCBCR = 3,
    IJL_CMYK = 4,
    IJL_YCCK = 5,
};

struct IJLState;

struct JPEG_CORE_PROPERTIES {
    // Destination: DIBHeight rows of DIBWidth pixels, each row followed by DIBPadBytes.
    uint8_t* DIBBytes;
    int32_t DIBWidth;
    int32_t DIBHeight;
    int32_t DIBPadBytes;
    int32_t DIBChannels;
    IJL_COLOR DIBColor;

    // Source: the whole JPEG file in memory; the rest is filled by IJL_JBUFF_READPARAMS.
    const uint8_t* JPGBytes;
    uint32_t JPGSizeBytes;
    int32_t JPGWidth;
    int32_t JPGHeight;
    int32_t JPGChannels;
    IJL_COLOR JPGColor;

    IJLState* state;  // owned by the library between ijlInit and ijlFree
};

IJLERR ijlInit(JPEG_CORE_PROPERTIES* properties);
IJLERR ijlRead(JPEG_CORE_PROPERTIES* properties, IJLIOTYPE ioType);
IJLERR ijlFree(JPEG_CORE_PROPERTIES* properties);
