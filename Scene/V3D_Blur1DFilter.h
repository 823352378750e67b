#pragma once
// An eight-tap blur along v (direction 0) or u (any other direction).
#include "V3D_Filter.h"

#include <cstdint>

namespace Vantor3D {

class Blur1DFilter : public Filter {
public:
    explicit Blur1DFilter(int32_t direction);

    void update() override;

    void setScale(float scale);
    float getScale() const { return m_scale; }
    void setDirection(int32_t direction);
    int32_t getDirection() const { return m_direction; }

private:
    float m_scale;
    int32_t m_direction;
};

}
