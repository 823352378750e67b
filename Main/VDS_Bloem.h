#pragma once
// The opening scene: five rocking flowers passed by a sliding camera, over a background
// picture and a drop-shadow band, blurred by a breathing blur, with a second band on top.
#include "VDS_Effect.h"
#include "V3D_Ptr.h"
#include "V3D_ScopedPtr.h"

namespace Vantor3D {

class BlurFilter;
class Camera;
class FinalOperator;
class Model;
class PointLight;
class Scene;
class StartOperator;
class Surface;

class Bloem : public Effect {
public:
    Bloem();
    ~Bloem() override;

    void init() override;
    void update(float time) override;
    // Cues change nothing.
    void sync(unsigned char code, float time) override;

private:
    Ptr<Scene> m_scene;
    Ptr<PointLight> m_light;
    Ptr<Camera> m_camera;
    ScopedPtr<StartOperator> m_startOperator;
    ScopedPtr<BlurFilter> m_blur;
    ScopedPtr<FinalOperator> m_finalOperator;
    Ptr<Model> m_ngons[5];
    Ptr<Surface> m_backgroundQuad;
    Ptr<Surface> m_shadowQuad;
    Ptr<Surface> m_frontQuad;
};

}
