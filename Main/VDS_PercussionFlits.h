#pragma once
// Overlay of the layer "flits": a khaki flash on every cue 0 that falls to nothing in 0.2 s.
#include "VDS_Effect.h"

#include "V3D_Ptr.h"

namespace Vantor3D {

class Surface;

class PercussionFlits : public Effect {
public:
    PercussionFlits();
    ~PercussionFlits() override;

    void update(float time) override;
    void sync(unsigned char code, float time) override;

private:
    float m_hitTime;
    Ptr<Surface> m_quad;
};

}
