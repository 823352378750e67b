#pragma once
// The spiky morphing solid over a tiled floor, glowing, with a radial blur kicked by cue 3.
#include "VDS_Effect.h"

#include "V3D_Ptr.h"
#include "V3D_ScopedPtr.h"

namespace Vantor3D {

class Camera;
class FinalOperator;
class GlowFilter;
class Model;
class PointLight;
class RadialBlurFilter;
class Scene;
class StartOperator;

class Spikes : public Effect {
public:
    Spikes();
    ~Spikes() override;

    void init() override;
    void update(float time) override;
    void sync(unsigned char code, float time) override;

private:
    Ptr<Scene> m_scene;
    Ptr<Model> m_model;
    Ptr<Model> m_grid;
    float m_hitTime;
    ScopedPtr<GlowFilter> m_glow;
    Ptr<PointLight> m_light;
    Ptr<Camera> m_camera;
    ScopedPtr<StartOperator> m_startOperator;
    ScopedPtr<FinalOperator> m_finalOperator;
    ScopedPtr<RadialBlurFilter> m_radialBlur;
};

}
