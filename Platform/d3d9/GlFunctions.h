#pragma once
// OpenGL 4.5 core entry points, exported by the GL dispatch library.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
