#pragma once
// Zooms its input out from a centre several times over, each pass doubling the zoom, drawing
// a copy at zoom 1 under each zoomed copy.
#include "V3D_Filter.h"

#include <cstdint>

namespace Vantor3D {

class RadialBlurFilter : public Filter {
public:
    RadialBlurFilter();

    void render(const RenderBuffer& target) override;

    void setCenter(float x, float y);
    float getCenterX() const { return m_centerX; }
    float getCenterY() const { return m_centerY; }
    void setZoom(float zoom) { m_zoom = zoom; }
    float getZoom() const { return m_zoom; }
    void setFalloff(float falloff) { m_falloff = falloff; }
    float getFalloff() const { return m_falloff; }
    void setNumPasses(int32_t numPasses);
    int32_t getNumPasses() const { return m_numPasses; }

private:
    float m_centerX;
    float m_centerY;
    float m_zoom;
    // Kept for its setter; no pass reads it.
    float m_falloff;
    int32_t m_numPasses;
};

}
