#pragma once
// Shows its input in blocks: a reduced copy ("Mosaic1") stretched back up ("Mosaic").
#include "V3D_Filter.h"

namespace Vantor3D {

class MosaicFilter : public Filter {
public:
    MosaicFilter();

    void render(const RenderBuffer& target) override;

    // Each size is kept within [0, 1].
    void setSize(float x, float y);
    void setSize(float size) { setSize(size, size); }
    float getSizeX() const { return m_sizeX; }
    float getSizeY() const { return m_sizeY; }

private:
    float m_sizeX;
    float m_sizeY;
};

}
