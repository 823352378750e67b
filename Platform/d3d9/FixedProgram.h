#pragma once
// The program a device draws with when no shader is bound: the position is taken as the clip
// position, the colour is COLOR0 (white when the declaration has none) times the 2D texture
// of sampler 0 at TEXCOORD0 when one is set, and the alpha test applies.
#include "GlFunctions.h"

// 0 when the program does not build.
GLuint CreateFixedProgram();
