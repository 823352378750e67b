// The scene's per-frame work: updating every node's transforms, and rebuilding one light's
// shadow volume over an 8k-vertex caster (every second call rebuilds).
#include "EngineTestAccess.h"
#include "V3D_Camera.h"
#include "V3D_EngineBase.h"
#include "V3D_Factory.h"
#include "V3D_Model.h"
#include "V3D_PointLight.h"
#include "V3D_Scene.h"
#include "V3D_ShadowVolume.h"
#include "V3D_TextureManager.h"
#include "V3D_TriangleList.h"

#include <benchmark/benchmark.h>


using namespace Vantor3D;

namespace {

// One engine for the whole program, writing its log into the program's scratch directory.
void EnsureEngine()
{
    static bool created = false;
    if (created)
        return;
    EngineBase::Create("BENCH", 0);
    GetEngine().initialize();
    EngineTestAccess::setTextureManager(new TextureManager);
    created = true;
}

// An active camera and nodes - 1 models, each moved, turned and scaled.
void SceneUpdate(benchmark::State& state)
{
    EnsureEngine();
    const int nodes = int(state.range(0));
    Ptr<Scene> scene = GetFactory()->createScene("bench");
    Ptr<Camera> camera = scene->createCamera("cam");
    camera->setPosition(0, 0, -50);
    scene->addCamera(camera);
    scene->setActiveCamera(camera);
    Ptr<Surface> shared(CreateQuad(1, 1, false));
    for (int i = 1; i < nodes; ++i) {
        Ptr<Model> model = scene->createModel("m" + std::to_string(i), shared);
        model->setPosition(float(i), float(i % 7), float(i % 13));
        model->setRotation(0.1f * i, 0.2f * i, 0.3f * i);
        model->setScale(1 + 0.01f * i);
        scene->addObject(model);
    }
    for (auto _ : state) {
        scene->update();
        benchmark::ClobberMemory();
    }
    state.counters["nodes"] = nodes;
    state.counters["per_node"] = benchmark::Counter(
        double(nodes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(SceneUpdate)->Arg(10)->Arg(100)->Arg(1000);

// calls:1 times one call (every second one rebuilds); calls:2 a rebuild and the skipped call after it.
void ShadowVolumes(benchmark::State& state)
{
    EnsureEngine();
    Ptr<Scene> scene = GetFactory()->createScene("shadows");
    Ptr<TriangleList> toroid = CreateToroid(128, 64, 3, 1, true);
    toroid->prepare();
    Ptr<Model> caster = scene->createModel("Toroid", toroid);
    caster->setPosition(1, -2, 3);
    caster->setRotation(0.4f, 0.2f, 0);
    scene->addObject(caster);
    Ptr<PointLight> light = scene->createPointLight("lamp");
    light->setPosition(2, 8, -1);
    scene->addLight(light);
    caster->update(Matrix4());
    const int calls = int(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < calls; ++i)
            light->updateShadowVolumes();
        benchmark::ClobberMemory();
    }
    ShadowVolume* volume = light->getShadowVolumes();
    state.counters["vertices"] = toroid->getNumVertices();
    state.counters["silhouette_edges"] = double(volume->getSilhouette().size());
}
BENCHMARK(ShadowVolumes)->ArgName("calls")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}
