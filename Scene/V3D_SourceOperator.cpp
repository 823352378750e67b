/*
 * Default output: a new buffer that the operator's own render call fills.
 */
#include "V3D_SourceOperator.h"

namespace Vantor3D {

RenderBuffer SourceOperator::getOutput()
{
    RenderBuffer output;
    render(output);
    return output;
}

}
