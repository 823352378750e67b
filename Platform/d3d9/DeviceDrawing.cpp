// Drawing: vertex input, draw calls and the framebuffer they draw into.
#include "Device.h"
#include "GlTranslation.h"

// Each usage has a fixed slot: position 0, blend weight 1 (index 1 goes to 5), blend indices 2,
// normal 3, tangent 6, binormal 7. Only usage index 0 is accepted for these. For example, TEXCOORD
// with index 3 gives 8 + 3 = 11. Any other usage or index gives -1, and applyVertexInput skips
// such elements.
int VertexInputLocation(BYTE usage, BYTE usageIndex)
{
    switch (usage) {
    case D3DDECLUSAGE_POSITION: return usageIndex == 0 ? 0 : -1;
    // The second blend weight shares the specular colour's slot.
    case D3DDECLUSAGE_BLENDWEIGHT: return usageIndex == 0 ? 1 : usageIndex == 1 ? 5 : -1;
    case D3DDECLUSAGE_BLENDINDICES: return usageIndex == 0 ? 2 : -1;
    case D3DDECLUSAGE_NORMAL: return usageIndex == 0 ? 3 : -1;
    // COLOR index 0 gives 4 and index 1 gives 5. Index 2 and up give -1.
    case D3DDECLUSAGE_COLOR: return usageIndex < 2 ? 4 + usageIndex : -1;
    case D3DDECLUSAGE_TANGENT: return usageIndex == 0 ? 6 : -1;
    case D3DDECLUSAGE_BINORMAL: return usageIndex == 0 ? 7 : -1;
    case D3DDECLUSAGE_TEXCOORD: return usageIndex < 8 ? 8 + usageIndex : -1;
    default: return -1;
    }
}

HRESULT Device::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration)
{
    VertexDeclaration* d = static_cast<VertexDeclaration*>(declaration);
    // Binding::reset binds the new declaration before it unbinds the old one, so setting the same
    // object again keeps it alive. Null clears the declaration, and the next draw then fails with
    // D3DERR_INVALIDCALL.
    m_declaration.reset(d);
    return D3D_OK;
}

HRESULT Device::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride)
{
    if (stream >= STREAMS)
        return D3DERR_INVALIDCALL;
    // Offset and stride are only stored here. They reach GL at the next draw through
    // applyVertexInput. A null buffer empties the stream, and elements that read from it are then
    // skipped.
    m_streams[stream].buffer.reset(static_cast<VertexBuffer*>(buffer));
    m_streams[stream].offset = offset;
    m_streams[stream].stride = stride;
    return D3D_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer9* buffer)
{
    m_indices.reset(static_cast<IndexBuffer*>(buffer));
    return D3D_OK;
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
{
    return draw(type, primitiveCount, false, 0, startVertex);
}

// minIndex and numVertices are ignored. The only bound checked is the index buffer's length, in
// draw.
HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT, UINT, UINT startIndex,
                                     UINT primitiveCount)
{
    if (!m_indices)
        return D3DERR_INVALIDCALL;
    return draw(type, primitiveCount, true, baseVertex, startIndex);
}

HRESULT Device::draw(D3DPRIMITIVETYPE type, UINT primitiveCount, bool indexed, INT baseVertex, UINT start)
{
    GLenum mode;
    uint64_t count;
    // Turns the primitive count into a vertex or index count. For example, 10 triangles take 12
    // vertices as a strip and 30 as a list. The count is 64-bit, so a huge primitiveCount cannot
    // wrap before the bounds check.
    switch (type) {
    case D3DPT_POINTLIST: mode = GL_POINTS; count = primitiveCount; break;
    case D3DPT_LINELIST: mode = GL_LINES; count = uint64_t(primitiveCount) * 2; break;
    case D3DPT_LINESTRIP: mode = GL_LINE_STRIP; count = uint64_t(primitiveCount) + 1; break;
    case D3DPT_TRIANGLELIST: mode = GL_TRIANGLES; count = uint64_t(primitiveCount) * 3; break;
    case D3DPT_TRIANGLESTRIP: mode = GL_TRIANGLE_STRIP; count = uint64_t(primitiveCount) + 2; break;
    case D3DPT_TRIANGLEFAN: mode = GL_TRIANGLE_FAN; count = uint64_t(primitiveCount) + 2; break;
    default: return D3DERR_INVALIDCALL;
    }
    if (!m_declaration)
        return D3DERR_INVALIDCALL;
    // Zero primitives succeed without touching GL, but only after the type and declaration checks
    // have passed.
    if (primitiveCount == 0)
        return D3D_OK;
    if (indexed) {
        // The index range is checked in bytes. For example, with 16-bit indices, start 6 and 30
        // indices, (6 + 30) * 2 = 72 bytes must fit in the buffer. Non-indexed draws are not
        // checked against the vertex buffers.
        const uint64_t end = (uint64_t(start) + count) * m_indices->indexSize();
        if (end > m_indices->buffer().length())
            return D3DERR_INVALIDCALL;
    }
    makeCurrent();
    const auto& s = m_renderStates;
    // Depth or stencil counts only when a depth-stencil surface is set and its test is on. The
    // window has neither, so such a draw cannot stay in the window.
    const bool depthStencil = m_depthStencil && (s[D3DRS_ZENABLE] != D3DZB_FALSE || s[D3DRS_STENCILENABLE]);
    // drawsInWindow runs first and may blit the picture back into the back buffer before the
    // target is bound. The draw fails if there is no render target or the framebuffer is
    // incomplete.
    if (!applyFramebuffer(drawsInWindow(depthStencil)) || !applyVertexInput())
        return D3DERR_INVALIDCALL;
    applyStates();
    applySamplers();
    // With no shader program bound, the fixed program draws. Otherwise, when the saving is on and
    // colourAddsNothing holds, colour writes are switched off after applyStates has set them.
    if (!m_shaders->bindProgram())
        useFixedProgram();
    else if ((m_savings & D3D9_SAVING_ZERO_COLOUR_WRITES) && colourAddsNothing())
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // The scope times this draw's GL calls under the category drawKind picks, and ends at the
    // return.
    WorkTimes::Scope timed(m_workTimes, drawKind());
    if (indexed) {
        const GLenum indexType = m_indices->indexSize() == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
        // startIndex counts indices, so it is scaled by the index size into a byte offset into the
        // element buffer that applyVertexInput bound.
        const uintptr_t offset = uintptr_t(start) * m_indices->indexSize();
        glDrawElementsBaseVertex(mode, GLsizei(count), indexType, reinterpret_cast<const void*>(offset), baseVertex);
    } else {
        glDrawArrays(mode, GLint(start), GLsizei(count));
    }
    return D3D_OK;
}

bool Device::applyFramebuffer(bool toWindow)
{
    // The window is drawn with a lower-left origin and the device framebuffer with an upper-left
    // one. setClipOrigin only calls GL when the origin changes.
    m_drawingToWindow = toWindow;
    setClipOrigin(toWindow ? GL_LOWER_LEFT : GL_UPPER_LEFT);
    if (toWindow) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        return true;
    }
    if (!m_renderTarget)
        return false;
    const Surface* color = m_renderTarget.get();
    const Surface* depth = m_depthStencil.get();
    // Attachments change only with the targets; a deleted image may leave a stale name.
    const Attachments wanted{color->image().name, color->level(), color->face(),
                             depth ? depth->image().name : 0u, GlImage::Deletions()};
    // Attachments are rebuilt only when the colour image, level, face, depth image or the global
    // deletion count differs. A deletion anywhere forces a reattach, since a GL name may be
    // reused.
    if (!(wanted == m_attached)) {
        auto attach = [this](GLenum attachment, const Surface* surface) {
            if (!surface)
                glNamedFramebufferTexture(m_framebuffer, attachment, 0, 0);
            else if (surface->image().target == GL_TEXTURE_CUBE_MAP)
                glNamedFramebufferTextureLayer(m_framebuffer, attachment, surface->image().name,
                                               GLint(surface->level()), GLint(surface->face()));
            else
                glNamedFramebufferTexture(m_framebuffer, attachment, surface->image().name, GLint(surface->level()));
        };
        attach(GL_COLOR_ATTACHMENT0, color);
        const bool hasStencil = depth && depth->image().format.transferFormat == GL_DEPTH_STENCIL;
        // The combined depth-stencil point is emptied first. Otherwise a depth-only surface that
        // follows a depth-stencil one would leave the old stencil attached.
        glNamedFramebufferTexture(m_framebuffer, GL_DEPTH_STENCIL_ATTACHMENT, 0, 0);
        attach(hasStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT, depth);
        // Completeness is cached with the attachments. An incomplete set therefore keeps failing
        // each draw without being checked again.
        m_complete = glCheckNamedFramebufferStatus(m_framebuffer, GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        m_attached = wanted;
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_framebuffer);
    return m_complete;
}

// The window's rows run from the bottom: its origin is the lower left, so that the same
// clip positions land on the same pixels of the picture.
void Device::setClipOrigin(GLenum origin)
{
    if (origin != m_clipOrigin) {
        glClipControl(origin, GL_ZERO_TO_ONE);
        m_clipOrigin = origin;
    }
}

bool Device::applyVertexInput()
{
    glBindVertexArray(m_vertexArray);
    // Every attribute is disabled and given a constant default on each draw, so nothing from an
    // earlier declaration lingers. A disabled attribute reads its constant.
    for (GLint location = 0; location < m_maxVertexAttributes; ++location) {
        glDisableVertexArrayAttrib(m_vertexArray, GLuint(location));
        // The fixed program's colour reads white when the declaration has none.
        if (location == VertexInputLocation(D3DDECLUSAGE_COLOR, 0))
            glVertexAttrib4f(GLuint(location), 1.0f, 1.0f, 1.0f, 1.0f);
        else
            glVertexAttrib4f(GLuint(location), 0.0f, 0.0f, 0.0f, 1.0f);
    }
    // e.Stream serves as the binding index. Several elements of one stream set the same buffer
    // binding again with the same values.
    for (const D3DVERTEXELEMENT9& e : m_declaration->elements()) {
        const int location = VertexInputLocation(e.Usage, e.UsageIndex);
        const Stream& stream = m_streams[e.Stream];
        if (location < 0 || location >= m_maxVertexAttributes || !stream.buffer)
            continue;
        AttributeFormat format;
        FormatOf(e.Type, format);
        glVertexArrayVertexBuffer(m_vertexArray, e.Stream, stream.buffer->buffer().name(), GLintptr(stream.offset),
                                  GLsizei(stream.stride));
        glVertexArrayAttribFormat(m_vertexArray, GLuint(location), format.size, format.type, format.normalized,
                                  e.Offset);
        glVertexArrayAttribBinding(m_vertexArray, GLuint(location), e.Stream);
        glEnableVertexArrayAttrib(m_vertexArray, GLuint(location));
    }
    // The element buffer is part of the vertex array's state, so it is rebound on every draw, or
    // set to 0 when there are no indices.
    glVertexArrayElementBuffer(m_vertexArray, m_indices ? m_indices->buffer().name() : 0);
    return true;
}

void Device::useFixedProgram()
{
    glUseProgram(m_fixedProgram);
    float x, y;
    // The offset depends on the current viewport size.
    halfPixelOffset(x, y);
    glUniform2f(m_fixedOffsetLocation, x, y);
    // Only a 2D texture on sampler 0 turns texturing on. Cube and volume textures draw untextured.
    const bool textured = m_textures[0] && m_textures[0]->glImage().target == GL_TEXTURE_2D;
    glUniform1i(m_fixedTextureLocation, textured ? 1 : 0);
    // With alpha test off, the function becomes ALWAYS. The reference uses its low byte scaled to
    // 0..1, so ALPHAREF 128 becomes about 0.502.
    const DWORD alphaFunc = m_renderStates[D3DRS_ALPHATESTENABLE] ? m_renderStates[D3DRS_ALPHAFUNC] : DWORD(D3DCMP_ALWAYS);
    glUniform2f(m_fixedAlphaLocation, float(alphaFunc), float(m_renderStates[D3DRS_ALPHAREF] & 0xFF) / 255.0f);
}
