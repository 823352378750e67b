/*
 * Implements the start operator's single hold on one render texture, which setBuffer makes,
 * getOutput reads and releaseOutput drops.
 */
#include "V3D_StartOperator.h"

#include "V3D_ExceptionBase.h"

namespace Vantor3D {

void StartOperator::setBuffer(Ptr<RenderTexture2D> buffer)
{
    // Returns early only when the held texture is set again, or when null is set again; a released
    // texture that is set again gets a new hold.
    if (buffer.dumb() == m_buffer.dumb() && (m_output || !buffer))
        return;
    releaseOutput();
    m_buffer = buffer;
    if (buffer)
        m_output.reset(new RenderBuffer(Ptr<RenderTarget>(buffer)));
}

RenderBuffer StartOperator::getOutput()
{
    if (!m_output)
        return RenderBuffer(Ptr<RenderTarget>());
    return *m_output;
}

void StartOperator::render(const RenderBuffer&)
{
    V3D_THROW(GeneralException, "Invalid render operation");
}

void StartOperator::releaseOutput()
{
    m_output.reset();
}

}
