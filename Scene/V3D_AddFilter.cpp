/*
 * Sets up a two-input filter for the Overlay pass with white ambient light; input 1 must render
 * before the base pass draws over it.
 */
#include "V3D_AddFilter.h"

namespace Vantor3D {

AddFilter::AddFilter() : Filter(2)
{
    getMaterial()->setPassName("Overlay");
    getMaterial()->setVar("lightAmbient", Color4(1, 1, 1, 1));
}

void AddFilter::render(const RenderBuffer& target)
{
    getInput(1)->render(target);
    Filter::render(target);
}

}
