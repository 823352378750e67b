/*
 * Filter draws by pointing texture 0 of its material at the input's texture, setting its own
 * viewport on the target and drawing its quad; PropagateViewport pushes a viewport up the chain.
 */
#include "V3D_Filter.h"

#include "V3D_Assert.h"
#include "V3D_EngineBase.h"
#include "V3D_Factory.h"
#include "V3D_RendererBase.h"
#include "V3D_Scene.h"
#include "V3D_TriangleList.h"

namespace Vantor3D {

Filter::Filter(int numInputs)
    : SinkOperator(numInputs), m_viewport(nullptr), m_quad(CreateQuad(1.0f, 1.0f, true)), m_dirty(true)
{
    // The quad holds the material, so getMaterial reads it back from the quad.
    m_quad->setMaterial(GetFactory()->createMaterial("Brightness"));
}

void Filter::render(const RenderBuffer& target)
{
    // Inputs other than the first are not read here.
    RenderBuffer source = getInput()->getOutput();
    apply(source, target);
}

void Filter::apply(const RenderBuffer& source, const RenderBuffer& target)
{
    V3D_ASSERT(source.isTexture());
    getMaterial()->setTexture(0, source.getTexture());
    Ptr<RenderTarget> renderTarget = target.getTarget();
    renderTarget->setViewport(0, m_viewport);
    renderTarget->setActiveViewport(0);
    // Settings changed since the last draw reach the material here, before the quad is drawn.
    if (m_dirty)
        update();
    target.bind();
    GetRenderer()->renderWithMaterialPass(*m_quad);
}

void PropagateViewport(Filter* filter, const Viewport& viewport)
{
    for (int i = 0; i < filter->getNumInputs(); ++i) {
        Filter* input = dynamic_cast<Filter*>(filter->getInput(i));
        // An input that is not a Filter ends the walk on that branch.
        if (!input)
            continue;
        input->setViewport(viewport);
        PropagateViewport(input, viewport);
    }
}

}
