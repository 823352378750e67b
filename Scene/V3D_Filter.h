#pragma once
// A post-processing stage: draws a full-screen quad through its own material, sampling the
// image of its input.
#include "V3D_Material.h"
#include "V3D_Ptr.h"
#include "V3D_SinkOperator.h"
#include "V3D_SourceOperator.h"
#include "V3D_Surface.h"
#include "V3D_Viewport.h"

namespace Vantor3D {

class Filter : public SourceOperator, public SinkOperator {
public:
    explicit Filter(int numInputs);
    ~Filter() override = default;

    void setViewport(const Viewport& viewport) override { m_viewport = viewport; }
    Viewport getViewport() const override { return m_viewport; }
    // Draws input 0's output into the target.
    void render(const RenderBuffer& target) override;
    // Brings the material up to date with the settings; called before a draw when dirty.
    virtual void update() { m_dirty = false; }

    // Draws the source's texture into the target through the material's pass.
    void apply(const RenderBuffer& source, const RenderBuffer& target);

    Ptr<Surface> getQuad() const { return m_quad; }
    Ptr<Material> getMaterial() const { return m_quad->getMaterial(); }
    void setDirty(bool dirty) { m_dirty = dirty; }
    bool isDirty() const { return m_dirty; }

protected:
    Viewport m_viewport;
    Ptr<Surface> m_quad;
    bool m_dirty;
};

// Gives the viewport to every filter upstream of the filter, not to the filter itself.
void PropagateViewport(Filter* filter, const Viewport& viewport);

}
