/*
 * One table pairs engine pixel-format codes with Direct3D formats and is searched linearly in both
 * directions, so a pair added there serves both lookups. A miss in either direction throws
 * GeneralException.
 */
#include "V3D_D3DPixelFormat.h"

#include "V3D_ExceptionBase.h"

namespace Vantor3D {

namespace {
// Each code and each format appears once, so both searches have a single answer. Codes absent from
// the table, such as 1 or 18, throw.
const struct {
    int32_t code;
    D3DFORMAT format;
} kFormats[] = {
        {0, D3DFMT_R8G8B8},    {2, D3DFMT_X8R8G8B8},  {3, D3DFMT_A8R8G8B8},   {6, D3DFMT_R5G6B5},
        {7, D3DFMT_X1R5G5B5},  {8, D3DFMT_A1R5G5B5},  {9, D3DFMT_X4R4G4B4},   {10, D3DFMT_A4R4G4B4},
        {11, D3DFMT_A8},       {12, D3DFMT_L8},       {13, D3DFMT_A8L8},      {14, D3DFMT_A4L4},
        {15, D3DFMT_V8U8},     {16, D3DFMT_Q8W8V8U8}, {17, D3DFMT_V16U16},    {19, D3DFMT_D16},
        {20, D3DFMT_D32},      {21, D3DFMT_D15S1},    {22, D3DFMT_D24S8},     {23, D3DFMT_D24X8},
        {24, D3DFMT_D24X4S4},  {25, D3DFMT_DXT1},     {26, D3DFMT_DXT2},      {27, D3DFMT_DXT3},
        {28, D3DFMT_DXT4},     {29, D3DFMT_DXT5},
};
}

D3DFORMAT GetD3DPixelFormat(int32_t code)
{
    for (const auto& entry : kFormats)
        if (entry.code == code)
            return entry.format;
    V3D_THROW(GeneralException, "Pixelformat not supported.");
}

int32_t GetPixelFormatCode(D3DFORMAT format)
{
    for (const auto& entry : kFormats)
        if (entry.format == format)
            return entry.code;
    V3D_THROW(GeneralException, "Unknown source format");
}

}
