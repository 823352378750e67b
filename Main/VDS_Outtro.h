#pragma once
// The closing effect: the credits fade in over the background with the turning Solar picture,
// the whole blurs more and more after 3 s, the music fades down, and more than 6 s after its
// start the program is asked to quit.
#include "VDS_Effect.h"
#include "VDS_Solar.h"
#include "V3D_Ptr.h"
#include "V3D_ScopedPtr.h"

namespace Vantor3D {

class BlurFilter;
class FinalOperator;
class StartOperator;
class Surface;

class Outtro : public Effect {
public:
    Outtro();
    ~Outtro() override;

    void update(float time) override;
    // Whether the effect, this many seconds after its start, asks the program to quit.
    static bool hasRunItsCourse(float time) { return time > 6; }
    // A cue 4 speeds the Solar picture up to full speed over the next two seconds.
    void sync(unsigned char code, float time) override;

private:
    Ptr<Surface> m_backQuad;
    Solar m_solar;
    bool m_cueSeen;
    Ptr<Surface> m_creditsQuad;
    float m_cueTime;
    ScopedPtr<StartOperator> m_startOperator;
    ScopedPtr<BlurFilter> m_blur;
    ScopedPtr<FinalOperator> m_finalOperator;
};

}
