#pragma once
// Overlay of the layer "smerrig": on every cue 1 the next of three red splats, fading out
// over half a second with a ripple.
#include "VDS_Effect.h"

#include "V3D_Ptr.h"

namespace Vantor3D {

class Surface;
class Texture;

class Smerlap : public Effect {
public:
    Smerlap();
    ~Smerlap() override;

    void update(float time) override;
    void sync(unsigned char code, float time) override;

private:
    Ptr<Surface> m_quad;
    Ptr<Texture> m_splats[3];
    int32_t m_splatIndex;
    float m_hitTime;
};

}
