#pragma once
// The lobed geodesic sphere behind a framed screen overlay: cues 1 and 3 flash the frame and
// cut between four camera set-ups, cue 3 also kicks the camera and a blur.
#include "VDS_Effect.h"

#include "V3D_Ptr.h"
#include "V3D_ScopedPtr.h"

#include <cstdint>

namespace Vantor3D {

class BlurFilter;
class Camera;
class FinalOperator;
class GlowFilter;
class Model;
class PointLight;
class Scene;
class StartOperator;
class Surface;

class EnormBot : public Effect {
public:
    EnormBot();
    ~EnormBot() override;

    void init() override;
    void update(float time) override;
    void sync(unsigned char code, float time) override;

private:
    float m_beatTime;
    int32_t m_cutCount;
    Ptr<Surface> m_quad;
    float m_kickTime;
    Ptr<Scene> m_scene;
    Ptr<Model> m_model;
    ScopedPtr<GlowFilter> m_glow;
    ScopedPtr<BlurFilter> m_blur;
    Ptr<PointLight> m_light2;
    Ptr<PointLight> m_light;
    Ptr<Camera> m_camera;
    ScopedPtr<StartOperator> m_startOperator;
    ScopedPtr<FinalOperator> m_finalOperator;
};

}
