#pragma once
// A counted handle to one render target. Copies share one counter; when the last of them is
// released a render texture goes back to the texture manager's pool of temporary buffers.
#include "V3D_Ptr.h"
#include "V3D_RenderTarget.h"
#include "V3D_Texture2DBase.h"

#include <cstdint>

namespace Vantor3D {

class RenderBuffer {
public:
    // Borrows a temporary buffer from the texture manager.
    RenderBuffer();
    explicit RenderBuffer(Ptr<RenderTarget> target);
    RenderBuffer(const RenderBuffer& other);
    RenderBuffer& operator=(const RenderBuffer& other);
    ~RenderBuffer();

    Ptr<RenderTarget> getTarget() const { return m_target; }
    bool isWindow() const;
    bool isTexture() const;
    Ptr<Texture2DBase> getTexture() const;

    void setClear() { m_clear = true; }
    void resetClear() { m_clear = false; }
    bool getClear() const { return m_clear; }

    // Makes the target current and clears it when the clear flag is set.
    void bind() const;

    // Gives up this handle's hold; the handle is empty afterwards, so releasing it again
    // (or destroying it) changes nothing.
    void release();
    // Holders of the shared counter; 0 for a released handle.
    int32_t refCount() const { return m_count ? *m_count : 0; }

private:
    void addRef();

    Ptr<RenderTarget> m_target;
    int32_t* m_count;
    bool m_clear;
};

}
