#pragma once
#include "V3D_RenderTarget.h"

#include <string>

namespace Vantor3D {

// The window the engine renders into; shared through Ptr, released last at shutdown.
// It keeps the device's back-buffer surface for the renderer, without owning it.
class RenderWindowBase : public RenderTarget {
public:
    RenderWindowBase() : m_surface(nullptr) {}
    ~RenderWindowBase() override = default;

    virtual void setVisible(bool) {}
    virtual void setTitle(const std::string&) {}

    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    void setSurface(void* surface) { m_surface = surface; }
    void* getSurface() const { return m_surface; }

private:
    void* m_surface;
};

}
