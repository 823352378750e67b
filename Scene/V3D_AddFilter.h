#pragma once
// Draws input 1 into the target, then input 0 over it.
#include "V3D_Filter.h"

namespace Vantor3D {

class AddFilter : public Filter {
public:
    AddFilter();
    void render(const RenderBuffer& target) override;
};

}
