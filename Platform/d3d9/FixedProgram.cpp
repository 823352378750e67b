/*
 * Builds the GL program a device draws with when no shader is bound. The vertex stage passes the
 * clip position through with a pixel offset. The fragment stage multiplies the colour by texture
 * unit 0 and runs the Direct3D alpha test. The fragment text uses compare-function names it never
 * declares, so CreateFixedProgram splices the GLSL constants made by Defines into it, compiles
 * both stages with Compile and links them. A failure at any step returns 0.
 */
#include "FixedProgram.h"
#include "d3d9.h"

#include <cstdio>
#include <string>

namespace {

// Attribute locations 0, 4 and 8 are where the draw code has to feed the position, COLOR0 and
// TEXCOORD0.
const char* VERTEX_SOURCE = R"(#version 450 core
layout(location = 0) in vec4 position;
layout(location = 4) in vec4 color;
layout(location = 8) in vec4 texcoord;
uniform vec2 pixelOffset;
out vec4 vertexColor;
out vec2 vertexTexcoord;
void main()
{
    gl_Position = position;
    gl_Position.xy += pixelOffset * position.w;
    vertexColor = color;
    vertexTexcoord = texcoord.xy;
}
)";

// alphaTest: (Direct3D compare function, reference in 0..1).
const std::string FRAGMENT_SOURCE = std::string(R"(#version 450 core
in vec4 vertexColor;
in vec2 vertexTexcoord;
layout(binding = 0) uniform sampler2D texture0;
uniform int textured;
uniform vec2 alphaTest;
layout(location = 0) out vec4 fragColor;
bool passes(float a, int f, float r)
{
    if (f == NEVER) return false;
    if (f == LESS) return a < r;
    if (f == EQUAL) return a == r;
    if (f == LESSEQUAL) return a <= r;
    if (f == GREATER) return a > r;
    if (f == NOTEQUAL) return a != r;
    if (f == GREATEREQUAL) return a >= r;
    return true;
}
void main()
{
    vec4 c = vertexColor;
    if (textured != 0)
        c *= texture(texture0, vertexTexcoord);
    if (!passes(c.a, int(alphaTest.x), alphaTest.y))
        discard;
    fragColor = c;
}
)");

// Emits one GLSL constant per Direct3D compare function, taking its value from the D3DCMP enum so
// the shader's comparison matches what the device passes in alphaTest.x. Any value not listed,
// D3DCMP_ALWAYS included, falls to passes' final return true.
std::string Defines()
{
    std::string d;
    auto define = [&d](const char* name, int value) { d += "const int " + std::string(name) + " = " + std::to_string(value) + ";\n"; };
    define("NEVER", D3DCMP_NEVER);
    define("LESS", D3DCMP_LESS);
    define("EQUAL", D3DCMP_EQUAL);
    define("LESSEQUAL", D3DCMP_LESSEQUAL);
    define("GREATER", D3DCMP_GREATER);
    define("NOTEQUAL", D3DCMP_NOTEQUAL);
    define("GREATEREQUAL", D3DCMP_GREATEREQUAL);
    return d;
}

// Returns 0 on failure after printing at most 1023 characters of the info log, so callers only
// have to test for zero.
GLuint Compile(GLenum stage, const std::string& source)
{
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "fixed program: %s\n", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}

GLuint CreateFixedProgram()
{
    // The constants go after the version line.
    const std::string fragment = FRAGMENT_SOURCE;
    // Splits just past the first newline, the end of the #version line, because GLSL allows
    // nothing before #version.
    const size_t firstLine = fragment.find('\n') + 1;
    const std::string fragmentSource = fragment.substr(0, firstLine) + Defines() + fragment.substr(firstLine);
    GLuint vertex = Compile(GL_VERTEX_SHADER, VERTEX_SOURCE);
    GLuint pixel = Compile(GL_FRAGMENT_SHADER, fragmentSource);
    // Deleting the 0 left by a failed stage is ignored by GL, so both handles can be deleted
    // without checking which one failed.
    if (!vertex || !pixel) {
        glDeleteShader(vertex);
        glDeleteShader(pixel);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, pixel);
    glLinkProgram(program);
    // The shaders are only flagged for deletion while attached, and GL frees them together with
    // the program.
    glDeleteShader(vertex);
    glDeleteShader(pixel);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        glDeleteProgram(program);
        return 0;
    }
    return program;
}
