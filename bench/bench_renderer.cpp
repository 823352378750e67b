// Frames of a lit, shadowed scene of the production's size through the Direct3D renderer on
// the GL device: about 4000 triangles, one shadow-casting point light, and a full-screen
// post-processing pass reading the frame from a render texture.
//
// The share of the frame spent in the engine and stand-ins against the GL driver is read with
// perf, e.g.: perf record -F 2000 -o p.data bench/bench_renderer; perf report -i p.data --sort dso
#include "EngineTestAccess.h"
#include "OffscreenRenderer.h"
#include "SceneShaders.h"
#include "V3D_Camera.h"
#include "V3D_Config.h"
#include "V3D_DisplayMode.h"
#include "V3D_FactoryD3D.h"
#include "V3D_Material.h"
#include "V3D_Model.h"
#include "V3D_PointLight.h"
#include "V3D_RenderPass.h"
#include "V3D_RenderPassManager.h"
#include "V3D_RenderTexture2D.h"
#include "V3D_RendererD3D.h"
#include "V3D_Scene.h"
#include "V3D_ShaderManager.h"
#include "V3D_TextureLayer.h"
#include "V3D_TextureManager.h"
#include "V3D_Viewport.h"
#include "d3d9.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>


using namespace Vantor3D;

namespace fs = std::filesystem;

namespace {

// Per-vertex diffuse light: the clamped cosine between the normal and the light direction, divided
// by 1 + 0.01 d²; at distance 10 that divides by 2.
const char* kLightVertex =
    "float4x4 transform;\n"
    "float4 osLightPosition;\n"
    "struct Out { float4 pos : POSITION; float4 col : COLOR0; };\n"
    "Out main(float3 p : POSITION, float3 n : NORMAL) {\n"
    "    Out o;\n"
    "    o.pos = mul(transform, float4(p, 1));\n"
    "    float3 l = osLightPosition.xyz - p;\n"
    "    o.col = max(dot(normalize(n), normalize(l)), 0) / (1 + 0.01 * dot(l, l));\n"
    "    return o;\n"
    "}\n";
// Positions pass through untransformed, so the quad's own coordinates are its place in clip space.
const char* kPostVertex =
    "struct Out { float4 pos : POSITION; float2 uv : TEXCOORD0; };\n"
    "Out main(float3 p : POSITION, float2 uv : TEXCOORD0) { Out o; o.pos = float4(p, 1); o.uv = uv; return o; }\n";
// Darkens values below 0.5 and brightens those above: 0.25 gives 0.225, 0.5 stays 0.5, and 1 gives
// 1.2.
const char* kPostFragment =
    "sampler2D diffuseMap;\n"
    "float4 main(float2 uv : TEXCOORD0) : COLOR {\n"
    "    float4 c = tex2D(diffuseMap, uv);\n"
    "    return c * 0.8 + c * c * 0.4;\n"
    "}\n";

// Owns the offscreen device and one scene; frame() draws the scene into m_frame, then draws
// m_quad, textured with m_frame, into the back buffer.
class Production {
public:
    Production(UINT width, UINT height)
    {
        m_offscreen.reset(new OffscreenRenderer(
            fs::current_path() / "renderer", width, height));
        m_renderer = m_offscreen->renderer();
        // The factory and managers are installed before the GetFactory and GetRenderPassManager
        // calls below, which return what is set here.
        EngineTestAccess::setFactory(new FactoryD3D());
        EngineTestAccess::setTextureManager(new TextureManager());
        EngineTestAccess::setShaderManager(new ShaderManager());
        EngineTestAccess::setRenderPassManager(new RenderPassManager());

        RenderPassManager& passes = *GetRenderPassManager();
        UseSceneShaders(passes, kLightVertex);
        // Materials made in code carry the shader name "blinn".
        passes.addRenderPass(FlatPass("blinn", kPostVertex, kPostFragment));

        m_scene = GetFactory()->createScene("bench");
        Ptr<Model> floor = m_scene->createGrid(40, 40, 20, 20);
        // Only the ring is left casting shadows.
        floor->disableShadowCasting();
        m_scene->addObject(floor);
        Ptr<Model> ring = m_scene->createToroid(32, 16, 2.0f, 0.6f);
        ring->setPosition(0, 0, 2);
        Ptr<Material> orange = GetFactory()->createMaterial("orange");
        orange->setDiffuseColor(1, 0.6f, 0.2f, 1);
        ring->getSurface()->setMaterial(orange);
        m_scene->addObject(ring);
        Ptr<PointLight> light = m_scene->createPointLight("lamp");
        light->setPosition(-3, -2, 8);
        light->setAmbientColor(0.15f, 0.15f, 0.15f, 1);
        m_scene->addLight(light);
        Ptr<Camera> camera = m_scene->createCamera("eye");
        camera->setPosition(0, -12, 9);
        camera->setUp(0, 0, 1);
        camera->setTarget(0, 0, 0);
        // Height over width, e.g. 480 / 640 = 0.75.
        camera->setAspectRatio(float(height) / float(width));
        m_scene->addCamera(camera);
        m_scene->setActiveCamera(camera);

        m_frame = GetFactory()->createRenderTexture2D("frame", int(width), int(height));
        m_frame->addViewport(Viewport(m_frame.dumb(), 0, 0, 1, 1));
        m_frame->setActiveViewport(0);
        // The layer shares the render texture's texture, so the post pass samples whatever the
        // scene pass drew that frame.
        Ptr<TextureLayer> layer(new TextureLayer("frame"));
        layer->setTexture(m_frame->getTexture());
        Ptr<Material> postMaterial = GetFactory()->createMaterial("post");
        postMaterial->setDiffuseLayer(layer);
        // The plane is made by the scene but never added to it, so render() and triangles() both
        // leave it out; frame() draws it explicitly.
        m_quad = m_scene->createPlane(2, 2)->getSurface();
        m_quad->setMaterial(postMaterial);

        // GetRenderTarget hands back a counted reference, which the destructor releases.
        m_renderer->getDevice()->GetRenderTarget(0, &m_backBuffer);
    }
    ~Production()
    {
        // Teardown order: the back buffer reference and the scene's objects go before the
        // offscreen renderer that owns the device.
        if (m_backBuffer)
            m_backBuffer->Release();
        m_quad = Ptr<Surface>();
        m_frame = Ptr<RenderTexture2D>();
        m_scene = Ptr<Scene>();
        // The current directory is read before the renderer is reset, and removed with all its
        // contents after.
        const fs::path folder = fs::current_path();
        m_offscreen.reset();
        fs::remove_all(folder);
    }

    // Triangles of the scene's models, each drawn in the ambient and the lighting pass.
    double triangles()
    {
        double count = 0;
        for (auto model = m_scene->objectsBegin(); model != m_scene->objectsEnd(); ++model)
            count += (*model)->getSurface()->getNumIndices() / 3;
        return count;
    }

    void frame()
    {
        IDirect3DDevice9* device = m_renderer->getDevice();
        m_renderer->setRenderTarget(m_frame);
        // Colour, depth and stencil are all cleared so every frame starts from the same state in
        // the render texture.
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF203040, 1.0f, 0);
        m_renderer->beginScene();
        m_scene->update();
        m_scene->render();
        m_renderer->endScene();

        // Second pass: back to the back buffer kept since construction, with identity matrices for
        // the full-screen quad.
        device->SetRenderTarget(0, m_backBuffer);
        m_renderer->beginScene();
        const Matrix4 identity;
        m_renderer->setWorldMatrix(identity);
        m_renderer->setViewMatrix(identity);
        m_renderer->setProjectionMatrix(identity);
        m_renderer->renderWithMaterialPass(*m_quad);
        m_renderer->endScene();
        m_renderer->present();
        // Makes the timed frame include the GL work, not only its submission.
        finish();
    }

private:
    // Reading a pixel back waits for the GL work of the frame.
    void finish()
    {
        // A read-only lock of a single pixel; if the lock fails, nothing is read.
        D3DLOCKED_RECT locked{};
        const RECT one{0, 0, 1, 1};
        if (SUCCEEDED(m_backBuffer->LockRect(&locked, &one, D3DLOCK_READONLY))) {
            benchmark::DoNotOptimize(*static_cast<uint32_t*>(locked.pBits));
            m_backBuffer->UnlockRect();
        }
    }

    ScopedPtr<OffscreenRenderer> m_offscreen;
    RendererD3D* m_renderer = nullptr;
    Ptr<Scene> m_scene;
    Ptr<RenderTexture2D> m_frame;
    Ptr<Surface> m_quad;
    IDirect3DSurface9* m_backBuffer = nullptr;
};

void BM_ShadowedFrame(benchmark::State& state)
{
    Production production(UINT(state.range(0)), UINT(state.range(1)));
    production.frame();  // uploads
    for (auto _ : state)
        production.frame();
    // Iterations as a rate over the measured real time, i.e. frames per second.
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["triangles"] = production.triangles();
}
// Real time, since the frame waits on the GPU rather than spending this thread's CPU time.
BENCHMARK(BM_ShadowedFrame)->Args({640, 480})->Args({800, 600})->Unit(benchmark::kMillisecond)->UseRealTime();

}
