#pragma once
// Subtracts a threshold from its input, keeping what is brighter.
#include "V3D_Filter.h"

namespace Vantor3D {

class BrightnessFilter : public Filter {
public:
    BrightnessFilter();

    void setThreshold(const Color4& threshold);
    Color4 getThreshold() const;
};

}
