#pragma once
// A picture that fades in over its first second and keeps turning about the screen's centre;
// owned and drawn by the closing effect, never registered with the player.
#include "VDS_Effect.h"
#include "V3D_Ptr.h"

namespace Vantor3D {

class Surface;

class Solar : public Effect {
public:
    Solar();
    ~Solar() override;

    // Draws into the current render target inside a scene of its own.
    void update(float time) override;

    // Radians per second.
    void setSpeed(float speed) { m_speed = speed; }

private:
    float m_speed;
    float m_rotation;
    float m_prevTime;
    Ptr<Surface> m_quad;
};

}
