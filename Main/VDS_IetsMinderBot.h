#pragma once
// The second morphing polyhedron: cue 1 cuts between four camera set-ups and wobbles the
// model, cue 3 kicks a mosaic.
#include "VDS_Effect.h"

#include "V3D_Ptr.h"
#include "V3D_ScopedPtr.h"

#include <cstdint>

namespace Vantor3D {

class Camera;
class FinalOperator;
class GlowFilter;
class Model;
class MosaicFilter;
class PointLight;
class Scene;
class StartOperator;

class IetsMinderBot : public Effect {
public:
    IetsMinderBot();
    ~IetsMinderBot() override;

    void init() override;
    void update(float time) override;
    void sync(unsigned char code, float time) override;

private:
    int32_t m_cutCount;
    float m_beatTime;
    float m_kickTime;
    Ptr<Scene> m_scene;
    Ptr<Model> m_model;
    ScopedPtr<GlowFilter> m_glow;
    Ptr<PointLight> m_light;
    Ptr<Camera> m_camera;
    ScopedPtr<StartOperator> m_startOperator;
    ScopedPtr<FinalOperator> m_finalOperator;
    ScopedPtr<MosaicFilter> m_mosaic;
};

}
