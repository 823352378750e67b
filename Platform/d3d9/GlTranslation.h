#pragma once
// Direct3D values in GL's terms, for more than one part of the device.
#include "GlFunctions.h"
#include "d3d9.h"

void ColorOf(D3DCOLOR color, float rgba[4]);

struct AttributeFormat {
    GLint size;
    GLenum type;
    GLboolean normalized;
};

// False for declaration types the device does not take.
bool FormatOf(BYTE type, AttributeFormat& f);
