#pragma once
// How each Direct3D format is stored in GL. Transfers use Direct3D's byte order, so locked
// memory is exactly Direct3D's layout.
#include "GlFunctions.h"
#include "d3d9.h"

struct GlFormat {
    D3DFORMAT format;
    GLenum internalFormat;
    GLenum transferFormat;
    GLenum transferType;
    UINT bytesPerPixel;
    bool depth;
    // Components a sampler reads (GL_RED ... GL_ONE), for formats GL has no exact match for.
    GLint swizzle[4];
};

// Null for formats the device cannot create.
const GlFormat* FindGlFormat(D3DFORMAT format);

// Formats without alpha read back with alpha set, as they sample.
void SetOpaqueAlpha(D3DFORMAT format, void* pixels, size_t count);
