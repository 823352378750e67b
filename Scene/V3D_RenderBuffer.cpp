/*
 * Implements the shared handle: copies bump a heap counter, and the last release frees it and
 * hands any render texture back to the texture manager.
 */
#include "V3D_RenderBuffer.h"

#include "V3D_Assert.h"
#include "V3D_EngineBase.h"
#include "V3D_RenderTexture2D.h"
#include "V3D_RenderWindowBase.h"
#include "V3D_RendererBase.h"
#include "V3D_TextureManager.h"

namespace Vantor3D {

RenderBuffer::RenderBuffer() : m_target(GetTextureManager()->getTemporaryBuffer()), m_count(new int32_t(1)), m_clear(false)
{
}

// A render texture passed in here also goes back to the temporary pool when its last handle is
// released.
RenderBuffer::RenderBuffer(Ptr<RenderTarget> target) : m_target(target), m_count(new int32_t(1)), m_clear(false)
{
}

RenderBuffer::RenderBuffer(const RenderBuffer& other)
    : m_target(other.m_target), m_count(other.m_count), m_clear(other.m_clear)
{
    addRef();
}

RenderBuffer& RenderBuffer::operator=(const RenderBuffer& other)
{
    // Handles that already share a counter are left as they are, which also covers
    // self-assignment; in that case the clear flag is not copied either.
    if (m_count == other.m_count)
        return *this;
    release();
    m_target = other.m_target;
    m_count = other.m_count;
    m_clear = other.m_clear;
    addRef();
    return *this;
}

RenderBuffer::~RenderBuffer()
{
    release();
}

bool RenderBuffer::isWindow() const
{
    return dynamic_cast<RenderWindowBase*>(m_target.dumb()) != nullptr;
}

bool RenderBuffer::isTexture() const
{
    return dynamic_cast<RenderTexture2D*>(m_target.dumb()) != nullptr;
}

Ptr<Texture2DBase> RenderBuffer::getTexture() const
{
    if (!isTexture())
        return Ptr<Texture2DBase>();
    return static_cast<RenderTexture2D*>(m_target.dumb())->getTexture();
}

void RenderBuffer::bind() const
{
    RendererBase* renderer = GetRenderer();
    renderer->setRenderTarget(m_target);
    if (m_clear)
        renderer->clear();
}

void RenderBuffer::addRef()
{
    if (m_count)
        ++*m_count;
}

void RenderBuffer::release()
{
    if (!m_count)
        return;
    --*m_count;
    V3D_ASSERT(refCount() >= 0);
    // A default handle starts at 1 and a copy makes 2. Releasing one leaves 1, and the last
    // release reaches 0 and frees the counter.
    if (*m_count <= 0) {
        delete m_count;
        if (isTexture())
            GetTextureManager()->releaseTemporaryBuffer(Ptr<RenderTexture2D>(m_target));
    }
    // This handle empties even while other handles still hold the target.
    m_count = nullptr;
    m_target = Ptr<RenderTarget>();
}

}
