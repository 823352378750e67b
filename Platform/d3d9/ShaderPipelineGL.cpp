/*
 * Turns compiled shader blobs into GL shader objects with their own uniform buffers. Linked
 * programs are cached in a map keyed by the vertex and pixel serials, with pixel serial 0 for the
 * built-in white fragment shader. Serials start at 1 and are never reused, so 0 never names a
 * created shader and a stale key cannot match a new one. destroy removes every cached program that
 * names the stage. apply links on first use, then calls upload, which repacks a stage's constants
 * only when its register source or generation has changed.
 */
#include "ShaderPipelineGL.h"

#include "GlFunctions.h"

namespace {

GLuint CompileShader(GLenum type, const std::string& source, std::string& log)
{
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The buffer holds at least one byte so that &text[0] is valid, and c_str() cuts the copy
        // at the log's terminating NUL.
        std::string text(size_t(length > 0 ? length : 1), '\0');
        glGetShaderInfoLog(shader, GLsizei(text.size()), nullptr, &text[0]);
        log = "GLSL compile failed: " + std::string(text.c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

const char* const kWhitePixelShader = "#version 450\nlayout(location = 0) out vec4 colour;\n"
                                      "void main() { colour = vec4(1.0); }\n";

}

// Shader objects and buffers that belong to stages are freed only by destroy, not here.
ShaderPipelineGL::~ShaderPipelineGL()
{
    for (const auto& program : m_programs)
        if (program.second.name)
            glDeleteProgram(program.second.name);
    if (m_defaultPixel)
        glDeleteShader(m_defaultPixel);
}

std::unique_ptr<ShaderStageGL> ShaderPipelineGL::create(const void* code, uint32_t stage, std::string& log)
{
    auto result = std::make_unique<ShaderStageGL>();
    if (!ShaderBlob::Read(code, result->blob)) {
        log = "not a compiled shader";
        return nullptr;
    }
    if (result->blob.stage != stage) {
        log = stage == ShaderBlob::STAGE_VERTEX ? "pixel shader code given for a vertex shader"
                                                : "vertex shader code given for a pixel shader";
        return nullptr;
    }
    result->shader = CompileShader(stage == ShaderBlob::STAGE_VERTEX ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER,
                                   result->blob.glsl, log);
    if (!result->shader)
        return nullptr;
    // A shader with no constant block gets no buffer, and upload then returns at once.
    if (result->blob.blockSize) {
        glCreateBuffers(1, &result->buffer);
        // Immutable storage needs GL_DYNAMIC_STORAGE_BIT, or the later glNamedBufferSubData
        // updates would fail.
        glNamedBufferStorage(result->buffer, result->blob.blockSize, nullptr, GL_DYNAMIC_STORAGE_BIT);
    }
    // A serial is taken only on success, so a failed create uses none.
    result->serial = m_nextSerial++;
    return result;
}

void ShaderPipelineGL::destroy(ShaderStageGL* stage)
{
    if (!stage)
        return;
    for (auto it = m_programs.begin(); it != m_programs.end();) {
        // A pixel key of 0 never matches, because every real serial is at least 1.
        if (it->first.first == stage->serial || it->first.second == stage->serial) {
            if (it->second.name)
                glDeleteProgram(it->second.name);
            it = m_programs.erase(it);
        } else {
            ++it;
        }
    }
    glDeleteShader(stage->shader);
    if (stage->buffer)
        glDeleteBuffers(1, &stage->buffer);
    // The zeroed handles make a second destroy harmless: deleting shader 0 is ignored and buffer 0
    // is skipped.
    stage->shader = stage->buffer = 0;
}

uint32_t ShaderPipelineGL::defaultPixelShader(std::string& log)
{
    // On a failed compile the handle stays 0, so the next call compiles again and sets log.
    if (!m_defaultPixel)
        m_defaultPixel = CompileShader(GL_FRAGMENT_SHADER, kWhitePixelShader, log);
    return m_defaultPixel;
}

void ShaderPipelineGL::upload(ShaderStageGL& stage, const ShaderRegisters& registers)
{
    if (!stage.buffer)
        return;
    // Repacks only when the stage was last packed from another register set or the registers
    // changed since then. For example, packed at generation 5, one setFloat moves it to 6 and the
    // next apply repacks; with no set in between, the upload is skipped.
    if (stage.packedFrom != &registers || stage.packedGeneration != registers.getGeneration()) {
        registers.pack(stage.blob, m_scratch);
        glNamedBufferSubData(stage.buffer, 0, GLsizeiptr(m_scratch.size()), m_scratch.data());
        stage.packedFrom = &registers;
        stage.packedGeneration = registers.getGeneration();
    }
    // The binding is made on every call, even without a repack, because the binding point is
    // context state that another stage's upload can take over.
    glBindBufferBase(GL_UNIFORM_BUFFER, stage.blob.blockBinding, stage.buffer);
}

bool ShaderPipelineGL::apply(ShaderStageGL* vertex, ShaderStageGL* pixel, const ShaderRegisters& vertexRegisters,
                             const ShaderRegisters& pixelRegisters, float offsetX, float offsetY,
                             std::string& log)
{
    if (!vertex) {
        log = "no vertex shader set";
        return false;
    }
    const std::pair<uint64_t, uint64_t> key(vertex->serial, pixel ? pixel->serial : 0);
    auto found = m_programs.find(key);
    // A failure cached for this pair returns at once with a log and no relink.
    if (found != m_programs.end() && found->second.name == 0) {
        log = "the shader pair does not link";
        return false;
    }
    if (found == m_programs.end()) {
        // A failure here leaves nothing cached, so the default shader is tried again on the next
        // draw.
        const GLuint fragment = pixel ? pixel->shader : defaultPixelShader(log);
        if (!fragment)
            return false;
        GLuint program = glCreateProgram();
        glAttachShader(program, vertex->shader);
        glAttachShader(program, fragment);
        glLinkProgram(program);
        // Detaching after the link leaves the linked program working and keeps the stages' shader
        // objects free of it, so destroy can delete them.
        glDetachShader(program, vertex->shader);
        glDetachShader(program, fragment);
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked != GL_TRUE) {
            GLint length = 0;
            glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
            std::string text(size_t(length > 0 ? length : 1), '\0');
            glGetProgramInfoLog(program, GLsizei(text.size()), nullptr, &text[0]);
            log = "GLSL link failed: " + std::string(text.c_str());
            glDeleteProgram(program);
            m_programs.emplace(key, Program());  // not tried again at every draw
            return false;
        }
        // The location is -1 when the linked program has no such uniform, and that is why the
        // offset is only set when it is 0 or above.
        found = m_programs.emplace(key, Program{program, glGetUniformLocation(program, ShaderBlob::PIXEL_OFFSET_UNIFORM)})
                    .first;
    }
    glUseProgram(found->second.name);
    if (found->second.pixelOffset >= 0)
        glUniform2f(found->second.pixelOffset, offsetX, offsetY);
    upload(*vertex, vertexRegisters);
    if (pixel)
        upload(*pixel, pixelRegisters);
    return true;
}
