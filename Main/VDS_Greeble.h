#pragma once
// Tubes and spheres spinning with the engine timer while the camera circles them, rolling
// and changing its path on every cue 0 and 1; a radial blur kicked by the same cues and an
// overlay picture on top. Its light casts shadows.
#include "VDS_Effect.h"
#include "V3D_Ptr.h"
#include "V3D_ScopedPtr.h"

#include <cstdint>

namespace Vantor3D {

class Camera;
class FinalOperator;
class Model;
class PointLight;
class RadialBlurFilter;
class Scene;
class StartOperator;
class Surface;

class Greeble : public Effect {
public:
    Greeble();
    ~Greeble() override;

    void init() override;
    void update(float time) override;
    void sync(unsigned char code, float time) override;

private:
    Ptr<Scene> m_scene;
    Ptr<Camera> m_camera;
    Ptr<Model> m_tubes[3];
    Ptr<Model> m_spheres[2];
    Ptr<PointLight> m_light;
    float m_angle;
    int32_t m_step;
    Ptr<Surface> m_quad;
    float m_pulseTime;
    ScopedPtr<RadialBlurFilter> m_radialBlur;
    ScopedPtr<StartOperator> m_startOperator;
    ScopedPtr<FinalOperator> m_finalOperator;
};

}
