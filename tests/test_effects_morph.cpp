// The morphing-object effects: blend weights by distance, their chains and frames, the
// camera cuts and kicks of cues 1 and 3, and the pool of temporary buffers after each frame;
// and what IetsMinderBot shows through the real device over its stretch of the timeline.
#include "EffectFixture.h"
#include "EngineTestAccess.h"
#include "OffscreenDevice.h"
#include "VDS_BlendWeights.h"
#include "VDS_CueList.h"
#include "VDS_EffectLayer.h"
#include "VDS_EnormBot.h"
#include "VDS_IetsMinderBot.h"
#include "VDS_Spikes.h"

#include "V3D_Camera.h"
#include "V3D_Config.h"
#include "V3D_DisplayMode.h"
#include "V3D_Factory.h"
#include "V3D_FactoryD3D.h"
#include "V3D_ImageManager.h"
#include "V3D_Path.h"
#include "V3D_RenderPassManager.h"
#include "V3D_RendererD3D.h"
#include "V3D_Scene.h"
#include "V3D_ShaderManager.h"
#include "V3D_TextureManager.h"
#include "V3D_TriangleList.h"
#include "V3D_Viewport.h"
#include "d3d9.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <functional>

using namespace Vantor3D;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::FloatNear;
using ::testing::Pointwise;

namespace {

// Used for EnormBot's kick, sin(d * kPi / 0.6), with d in seconds.
const float kPi = 3.14159265f;

// EffectFixture plus two helpers: the field of view a scene file gives its camera, and the pass
// names of the draws the recording renderer holds.
class MorphEffects : public EffectFixture {
protected:
    // The field of view the scene file gives its camera "cam01".
    float fileFieldOfView(const char* sceneFile)
    {
        // The scene is loaded through the engine's factory on each call, and the file must define
        // cam01.
        Ptr<Scene> scene = GetFactory()->loadScene(sceneFile);
        return scene->findCamera("cam01")->getFieldOfView();
    }

    std::vector<std::string> passes() const
    {
        std::vector<std::string> names;
        for (const DrawRecord& draw : renderer().draws())
            names.push_back(draw.pass);
        return names;
    }
};

// Builds a float vector from a braced list, for comparing draw variables through Pointwise.
std::vector<float> Vec(std::initializer_list<float> values)
{
    return values;
}

// Flattens a Vector3 into x, y and z for the same comparisons.
std::vector<float> Vec(const Vector3& v)
{
    return {v.x(), v.y(), v.z()};
}

}

TEST(BlendWeights, DistanceFromTheCentreChoosesTheTransform)
{
    TestEngine engine;
    // Distances from the origin are 0, 60, 160, 260, 500 and 5000. The stepped weights give
    // everything to the first transform up to 60, half at 160, and everything to the second from
    // 260 on. The linear weights are 1 - d / 500 clamped at 0, for example 0.88 at 60 and 0.48 at
    // 260. In every row the two weights sum to 1.
    struct Case {
        Vector3 position;
        float first, second;          // ComputeBlendWeights
        float linearFirst, linearSecond;  // ComputeBlendWeightsLinear
    } cases[] = {
        {Vector3(0, 0, 0), 1, 0, 1, 0},          {Vector3(0, 60, 0), 1, 0, 0.88f, 0.12f},
        {Vector3(96, 0, 128), 0.5f, 0.5f, 0.68f, 0.32f}, {Vector3(0, 0, -260), 0, 1, 0.48f, 0.52f},
        {Vector3(300, 400, 0), 0, 1, 0, 1},      {Vector3(5000, 0, 0), 0, 1, 0, 1},
    };
    const uint32_t n = sizeof(cases) / sizeof(cases[0]);
    // One vertex per case. The vertices must exist, via createVertices, before positions are
    // written.
    Ptr<TriangleList> surface(new TriangleList("points", n, 0));
    surface->createVertices();
    for (uint32_t i = 0; i < n; ++i)
        surface->getVertices()[i] = cases[i].position;

    ComputeBlendWeights(*surface, Vector3(0, 0, 0));
    for (uint32_t i = 0; i < n; ++i) {
        EXPECT_NEAR(surface->getBlendWeights(0)[i], cases[i].first, 1e-5f) << i;
        EXPECT_NEAR(surface->getBlendWeights(1)[i], cases[i].second, 1e-5f) << i;
    }
    // Swapping exchanges the two weight sets for every vertex.
    SwapBlendWeights(*surface);
    for (uint32_t i = 0; i < n; ++i) {
        EXPECT_NEAR(surface->getBlendWeights(0)[i], cases[i].second, 1e-5f) << i;
        EXPECT_NEAR(surface->getBlendWeights(1)[i], cases[i].first, 1e-5f) << i;
    }
    // Overwrites the swapped weights, so the expectations are back in first/second order.
    ComputeBlendWeightsLinear(*surface, Vector3(0, 0, 0));
    for (uint32_t i = 0; i < n; ++i) {
        EXPECT_NEAR(surface->getBlendWeights(0)[i], cases[i].linearFirst, 1e-5f) << i;
        EXPECT_NEAR(surface->getBlendWeights(1)[i], cases[i].linearSecond, 1e-5f) << i;
    }
    // The centre moves the distances with it.
    ComputeBlendWeights(*surface, Vector3(0, 0, -260));
    // Vertex 3 at (0, 0, -260) is now at distance 0 and gets the full first weight; vertex 0 is
    // 260 away and gets the full second weight.
    EXPECT_NEAR(surface->getBlendWeights(0)[3], 1, 1e-5f);
    EXPECT_NEAR(surface->getBlendWeights(1)[0], 1, 1e-5f);
}

TEST_F(MorphEffects, EachRendersItsSceneThroughItsChainIntoTheWindow)
{
    // For each effect: the pass names every frame must draw, in order, and the glow's threshold
    // and blur scale.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<Effect>()> make;
        std::vector<std::string> passes;
        float threshold;  // of the glow
        float glowBlur;   // scale of the glow's blur
    } cases[] = {
        {"Spikes", [this] { return std::unique_ptr<Effect>(make<Spikes>()); },
         {"Subtract", "Blur", "Blur", "Overlay", "Radial", "Radial", "Radial", "Radial", "Radial", "Radial", "Radial",
          "Radial"},
         0.8f, 3},
        {"IetsMinderBot", [this] { return std::unique_ptr<Effect>(make<IetsMinderBot>()); },
         {"Subtract", "Blur", "Blur", "Overlay", "Mosaic1", "Mosaic"}, 0.65f, 1.5f},
        {"EnormBot", [this] { return std::unique_ptr<Effect>(make<EnormBot>()); },
         {"Subtract", "Blur", "Blur", "Overlay", "Blur", "Blur", "Overlay3"}, 0.65f, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Effect> effect = c.make();
        EXPECT_STREQ(effect->getName(), c.name);
        // The same chain is expected at each of these times.
        for (float t : {0.0f, 0.5f, 7.25f}) {
            SCOPED_TRACE(t);
            const std::vector<DrawRecord>& draws = frame(*effect, t);
            EXPECT_EQ(passes(), c.passes);
            ASSERT_GE(renderer().calls().size(), 4u);
            // The first four calls set the temporary buffer as target, clear it, begin, and draw
            // the scene into it. The buffer's name is the call text after "scene ".
            const std::string scene = renderer().calls()[3];
            ASSERT_EQ(scene.compare(0, 10, "scene Temp"), 0) << scene;
            const std::string buffer = scene.substr(6);
            EXPECT_THAT(std::vector<std::string>(renderer().calls().begin(), renderer().calls().begin() + 4),
                        ElementsAre("target " + buffer, "clear " + buffer, "begin", scene));
            EXPECT_EQ(renderer().calls().back(), "end");
            EXPECT_EQ(draws[0].texture(0), buffer) << "the glow reads the scene's buffer";
            // The first pass subtracts the threshold through its ambient colour: a threshold of
            // 0.8 for Spikes gives 0.2.
            EXPECT_NEAR(draws[0].ambient.r(), 1 - c.threshold, 1e-6f);
            // The first blur steps vertically by 0.02 times the scale, giving -0.06 for Spikes and
            // -0.03 for the other two.
            EXPECT_THAT(draws[1].var("offset0"), Pointwise(FloatNear(1e-6f), Vec({0, -0.02f * c.glowBlur})));
            EXPECT_EQ(draws.back().target, "window");
            EXPECT_FALSE(draws.back().sampledFree);
        }
    }
}

TEST_F(MorphEffects, SpikesZoomKicksOnCueThreeAndFallsInASecond)
{
    std::unique_ptr<Spikes> spikes = make<Spikes>();
    struct Case {
        float t;
        unsigned char cue;  // sent just before the frame at t, 0 for none
        float zoom;
    } cases[] = {{0, 0, 0}, {0.5f, 1, 0}, {1, 3, 0.008f}, {1.5f, 0, 0.004f}, {1.75f, 0, 0.002f}, {2.5f, 0, 0},
                 {3, 3, 0.008f}};
    // Cue 3 kicks the zoom to 0.008, and it falls linearly to 0 over one second: 0.004 after half
    // a second, 0.002 at 0.75 s, and 0 by 1.5 s. Cue 1 leaves it at 0, and a second cue 3 kicks it
    // back to full.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        // The cue and its time are sent before the frame drawn at that time.
        if (c.cue)
            spikes->sync(c.cue, c.t);
        const std::vector<DrawRecord>& draws = frame(*spikes, c.t);
        std::vector<float> zooms;
        for (const DrawRecord& draw : draws)
            if (draw.pass == "Radial")
                zooms.push_back(draw.var("zoom").at(0));
        // Each pass doubles the zoom over a copy at zoom 1.
        const float z = c.zoom;
        EXPECT_THAT(zooms, Pointwise(FloatNear(1e-5f), Vec({1, 1 + z, 1, 1 + 2 * z, 1, 1 + 4 * z, 1, 1 + 8 * z})));
        // The last pass's center moves with radius 0.5 at rates 1.2 and 1.5 per second; at t = 0
        // it is (0.5, 0).
        EXPECT_THAT(draws.back().var("center"),
                    Pointwise(FloatNear(1e-5f), Vec({0.5f * std::cos(1.2f * c.t), 0.5f * std::sin(1.5f * c.t)})));
    }
    // The last recorded scene camera sits at z = 400, looking toward z = -200.
    ASSERT_FALSE(renderer().sceneCameras().empty());
    const CameraRecord& camera = renderer().sceneCameras().back();
    EXPECT_THAT(Vec(camera.position), Pointwise(FloatNear(1e-4f), Vec({0, 0, 400})));
    EXPECT_THAT(Vec(camera.target), Pointwise(FloatNear(1e-4f), Vec({0, 0, -200})));
}

TEST_F(MorphEffects, IetsMinderBotMosaicOpensAfterCueThree)
{
    std::unique_ptr<IetsMinderBot> bot = make<IetsMinderBot>();
    struct Case {
        float t;
        unsigned char cue;
        float size;
    } cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 3, 1}, {2.25f, 0, 0.75f}, {2.9f, 0, 0.1f}, {3, 0, 0}, {4, 0, 0}};
    // Cue 3 at t = 2 opens the mosaic at size 1, which shrinks by 1 per second to reach 0 at t =
    // 3; cue 1 does not open it. Both mosaic passes scale by 1 - size, which is 0.25 at t = 2.25.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        if (c.cue)
            bot->sync(c.cue, c.t);
        const std::vector<DrawRecord>& draws = frame(*bot, c.t);
        // Six draws, so index 4 is Mosaic1 and index 5 is Mosaic in the pass list of the chain
        // test.
        ASSERT_EQ(draws.size(), 6u);
        const float scale = 1 - c.size;
        EXPECT_THAT(draws[4].var("scaleFactor"), Pointwise(FloatNear(1e-5f), Vec({scale, scale})));
        EXPECT_THAT(draws[5].var("texScaleFactor"), Pointwise(FloatNear(1e-5f), Vec({scale, scale})));
    }
}

TEST_F(MorphEffects, IetsMinderBotGoesThroughItsFourCameraSetUpsTwiceInEightCues)
{
    std::unique_ptr<IetsMinderBot> bot = make<IetsMinderBot>();
    // Frames at t = 1.5, 2.5, ... after cues 1 at t = 1, 2, ...; the cut count after each cue.
    const int counts[] = {1, 2, 3, 4, 5, 6, 7, 0};
    // Holds the camera from the frame before. It is first read at count 6, after counts 1 to 5
    // have set it.
    CameraRecord previous;
    for (int cue = 0; cue < 8; ++cue) {
        const float t = cue + 1.5f;
        SCOPED_TRACE(t);
        // Each cue 1 is sent half a second before the frame and advances the cut count by one, so
        // the eighth cue wraps it to 0.
        bot->sync(1, t - 0.5f);
        frame(*bot, t);
        // One scene camera per frame, always aimed at the origin.
        ASSERT_EQ(renderer().sceneCameras().size(), 1u);
        const CameraRecord camera = renderer().sceneCameras()[0];
        EXPECT_THAT(Vec(camera.target), Pointwise(FloatNear(1e-4f), Vec({0, 0, 0})));
        switch (counts[cue]) {
        case 0:
        case 1:
            EXPECT_THAT(Vec(camera.position), Pointwise(FloatNear(1e-3f), Vec({0, 0, -350})));
            EXPECT_FLOAT_EQ(camera.fieldOfView, 1.4f);
            break;
        case 2:
        case 3:
            // Set-ups 2 and 3 circle on an ellipse at 0.9 radians per second of effect time.
            EXPECT_THAT(Vec(camera.position),
                        Pointwise(FloatNear(1e-3f), Vec({-350 * std::cos(0.9f * t), 360 * std::sin(0.9f * t), 0})));
            EXPECT_FLOAT_EQ(camera.fieldOfView, 1.2f);
            break;
        case 4:
        case 5:
            EXPECT_THAT(Vec(camera.position), Pointwise(FloatNear(1e-3f), Vec({0, 0, 200})));
            EXPECT_FLOAT_EQ(camera.fieldOfView, 1.0f);
            // The roll is compared through its sine and cosine, so it may differ by any multiple
            // of 2 pi.
            EXPECT_NEAR(std::sin(camera.roll), std::sin(0.7f * t), 1e-4f);
            EXPECT_NEAR(std::cos(camera.roll), std::cos(0.7f * t), 1e-4f);
            break;
        default:
            // 6 and 7 keep the camera of the last cut, roll included.
            EXPECT_THAT(Vec(camera.position), Pointwise(FloatNear(1e-4f), Vec(previous.position)));
            EXPECT_FLOAT_EQ(camera.fieldOfView, previous.fieldOfView);
            EXPECT_FLOAT_EQ(camera.roll, previous.roll);
            break;
        }
        // 5.5 is the time of the frame at count 5, the last frame that set the roll.
        if (counts[cue] == 0) {
            // A roll once set stays: the first set-up comes back with the roll of the third.
            EXPECT_NEAR(std::sin(camera.roll), std::sin(0.7f * 5.5f), 1e-4f);
        }
        previous = camera;
    }
}

TEST_F(MorphEffects, EnormBotRestoresItsFieldOfViewAfterEveryFrame)
{
    // The reference field of view comes from the scene file, loaded separately from the effect.
    const float f0 = fileFieldOfView("./scenes/bot/bot.xml");
    std::unique_ptr<EnormBot> bot = make<EnormBot>();
    // The warm-up frame before the music.
    frame(*bot, 0);
    // The renderer holds the effect's own camera; the test keeps a reference to see whether a kick
    // is left in it.
    ASSERT_NE(renderer().camera(), nullptr);
    Camera& camera = *renderer().camera();
    EXPECT_FLOAT_EQ(camera.getFieldOfView(), f0);

    // Cue 3 at t = 2 starts the kick; d below is the time since then.
    bot->sync(3, 2);
    for (float t : {2.0f, 2.05f, 2.15f, 2.29f, 2.3f, 2.31f, 2.45f, 3.0f}) {
        SCOPED_TRACE(t);
        const float d = t - 2;
        const std::vector<DrawRecord>& draws = frame(*bot, t);
        // The kick rises as a quarter sine over the first 0.3 s and is 0 afterwards. At d = 0.15,
        // s = sin(pi / 4) ≈ 0.707, so the scene sees f0 + 0.0707 and z = -352.12.
        const float s = d < 0.3f ? std::sin(d * kPi / 0.6f) : 0;
        ASSERT_EQ(renderer().sceneCameras().size(), 1u);
        const CameraRecord& seen = renderer().sceneCameras()[0];
        EXPECT_NEAR(seen.fieldOfView, f0 + 0.1f * s, 1e-5f);
        EXPECT_THAT(Vec(seen.position), Pointwise(FloatNear(1e-3f), Vec({0, 0, -350 - 3 * s})));
        EXPECT_FLOAT_EQ(camera.getFieldOfView(), f0) << "field of view left kicked";

        // The blur falls from 1 to 0 in half a second, the frame's flash in 0.4 s.
        const float scale = 2 * d < 1 ? 1 - 2 * d : 0;
        ASSERT_EQ(draws.size(), 7u);
        // Index 5 is the chain's second blur, which steps horizontally.
        EXPECT_THAT(draws[5].var("offset0"), Pointwise(FloatNear(1e-5f), Vec({-0.02f * scale, 0})));
        const float k = 2.5f * d < 1 ? 1 - 2.5f * d : 0;
        EXPECT_EQ(draws[6].texture(0), "a_o01.png");
        EXPECT_EQ(draws[6].texture(1), "o01.png");
        EXPECT_EQ(draws[6].target, "window");
        // The flash reaches the last pass as an equal rgb value with alpha 0.
        EXPECT_THAT(draws[6].var("kA"), Pointwise(FloatNear(1e-5f), Vec({k, k, k, 0})));
    }
}

TEST_F(MorphEffects, EnormBotCutsOnCueOneAndFlashesOnBoth)
{
    std::unique_ptr<EnormBot> bot = make<EnormBot>();
    struct Case {
        float t;
        unsigned char cue;
        Vector3 position;
        float flash;
    } cases[] = {
        {1, 1, Vector3(0, 200, 350), 1},  {1.2f, 0, Vector3(0, 200, 350), 0.5f}, {2, 1, Vector3(300, 200, 300), 1},
        {3, 1, Vector3(300, 200, 0), 1},  {4, 1, Vector3(0, 0, -350), 1},        {4.5f, 2, Vector3(0, 0, -350), 0},
        {5, 8, Vector3(0, 0, -350), 0},
    };
    // Each cue 1 cuts to the next set-up and starts a flash at 1, which falls to 0.5 after 0.2 s.
    // Cues 2 and 8 neither cut nor flash.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        if (c.cue)
            bot->sync(c.cue, c.t);
        const std::vector<DrawRecord>& draws = frame(*bot, c.t);
        // at() throws if the frame recorded no scene camera.
        const CameraRecord& seen = renderer().sceneCameras().at(0);
        EXPECT_THAT(Vec(seen.position), Pointwise(FloatNear(1e-3f), Vec(c.position)));
        EXPECT_THAT(draws.back().var("kA"), Pointwise(FloatNear(1e-5f), Vec({c.flash, c.flash, c.flash, 0})));
    }
    // The fourth set-up rolls with the effect's time.
    bot->sync(1, 7);
    bot->sync(1, 7);
    bot->sync(1, 7);
    frame(*bot, 7.25f);
    EXPECT_NEAR(std::sin(renderer().sceneCameras().at(0).roll), std::sin(7.25f), 1e-4f);
}

namespace {

// An effect drawn through the Direct3D renderer on the real device, offscreen, with the
// engine's factory, pool, shaders and render passes, in the run directory the content
// generator writes; the engine's log goes to a scratch directory.
class MorphEffectsOnTheDevice : public ::testing::Test {
protected:
    // Window and back buffer size, used both by the config and by the read-back.
    static const int kWidth = 320, kHeight = 240;

    void SetUp() override
    {
        // SetUp changes the working directory twice, so the starting directory is saved here and
        // restored in TearDown.
        m_home = std::filesystem::current_path();
        const std::filesystem::path run = EffectRunDirectory();
        ASSERT_TRUE(std::filesystem::exists(run / "DX9Shaders")) << "no data set in " << run;
        // mkdtemp replaces the Xs in place with a unique name and creates that directory.
        char scratch[] = "/tmp/v3d_device_XXXXXX";
        ASSERT_NE(mkdtemp(scratch), nullptr);
        m_scratch = scratch;
        // The engine is created inside the scratch directory, where its log goes.
        std::filesystem::current_path(m_scratch);
        m_engine.reset(new TestEngine("VANTOR"));
        // Then the run directory, so the relative paths of textures, maps and shaders resolve.
        std::filesystem::current_path(run);
        GetEngine().setConfig(Config("TEST", "default", DisplayMode(kWidth, kHeight, 3, 60), nullptr, 1, true));
        ImageManager& images = ImageManager::getInstance();
        // ImageManager is a singleton, so search paths and cache left by earlier tests are cleared
        // first.
        images.clearSearchPaths();
        images.clearCache();
        images.addSearchPath(Path("./textures", '/'));
        images.addSearchPath(Path("./maps", '/'));
        EngineTestAccess::setFactory(new FactoryD3D);
        EngineTestAccess::setTextureManager(new TextureManager);
        EngineTestAccess::setShaderManager(new ShaderManager);
        // Shaders are loaded before the renderer exists and compiled only after its initialize.
        GetShaderManager()->loadShaders();
        EngineTestAccess::setRenderPassManager(new RenderPassManager);
        m_window = Ptr<RenderWindowBase>(new RecordingWindow(kWidth, kHeight));
        m_window->addViewport(Viewport(m_window.dumb(), 0, 0, 1, 1));
        m_window->setActiveViewport(0);
        // Installed before the renderer, which gives it the device's back buffer.
        EngineTestAccess::setRenderWindow(m_window);
        // The IDirect3D9 object belongs to the fixture and is released in TearDown.
        m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(m_d3d, nullptr);
        RendererD3D* renderer = new RendererD3D(nullptr, m_d3d);
        EngineTestAccess::setRenderer(renderer);
        renderer->initialize();
        GetShaderManager()->compileShaders();
        // As the program sets the renderer before the timeline.
        renderer->setAmbientPass(true);
        renderer->setLighting(true);
        renderer->setShadows(true);
        renderer->setRenderFlag4(false);
        renderer->setShadowVolumeColorWrite(true);
    }

    void TearDown() override
    {
        // The singleton's state is cleared so later tests start without these search paths.
        ImageManager::getInstance().clearSearchPaths();
        ImageManager::getInstance().clearCache();
        // The window goes before the engine, and the engine, with its renderer, goes before the
        // IDirect3D9 object.
        m_window = Ptr<RenderWindowBase>();
        m_engine.reset();
        // The device came from this object: it goes after the renderer.
        if (m_d3d)
            m_d3d->Release();
        // Return to the starting directory before deleting the scratch one. m_scratch is still
        // empty if SetUp stopped before mkdtemp succeeded.
        std::filesystem::current_path(m_home);
        if (!m_scratch.empty())
            std::filesystem::remove_all(m_scratch);
    }

    // One frame of the effect at effect time t into the window, read back.
    std::vector<uint32_t> frame(Effect& effect, float t)
    {
        // Each frame targets the window and clears it first, so pixels from the previous frame do
        // not count toward the lit share.
        RendererBase* renderer = GetRenderer();
        renderer->setRenderTarget(m_window);
        renderer->clear();
        effect.update(t);
        // Reads the window's surface back as kWidth × kHeight pixels.
        return OffscreenDevice::Read(static_cast<IDirect3DSurface9*>(m_window->getSurface()), kWidth, kHeight);
    }

private:
    std::filesystem::path m_home;
    std::filesystem::path m_scratch;
    std::unique_ptr<TestEngine> m_engine;
    Ptr<RenderWindowBase> m_window;
    IDirect3D9* m_d3d = nullptr;
};

// The share of pixels that are not near black.
float LitShare(const std::vector<uint32_t>& pixels)
{
    size_t lit = 0;
    for (uint32_t argb : pixels) {
        // A pixel counts as lit when r + g + b is at least 24, whatever its alpha: 0x080808 is
        // lit, 0x070808 is not.
        const int r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
        if (r + g + b >= 24)
            ++lit;
    }
    // An empty vector gives 0 / 0, which is a NaN.
    return float(lit) / float(pixels.size());
}

}

TEST_F(MorphEffectsOnTheDevice, IetsMinderBotShowsItsModelFromEveryCameraAndThroughTheMosaic)
{
    // Effect time 0 corresponds to this production time in seconds, and every cue time is shifted
    // by it.
    const float start = 81.731f;
    IetsMinderBot bot;
    // init is called once, before any cue or frame.
    bot.init();
    // The production's cues on the effect's stretch, each with its own time. (The player gives
    // a cue the time of the frame it fires in: that frame draws the mosaic at full size, a
    // single block, and is left out here.)
    EffectLayer cues("cues");
    // AddSyncEvents fills the layer with the production's cue events, which are read in order.
    AddSyncEvents(&cues);
    const std::vector<Event>& events = cues.getEvents();
    size_t next = 0;
    // Sends every cue up to effect time t exactly once, moving next past it. Cues before start are
    // skipped but still consumed, so the effect receives only the cues in its stretch, each at its
    // own effect time.
    auto cuesUpTo = [&](float t) {
        for (; next < events.size() && events[next].getTime() - start <= t; ++next)
            if (events[next].getTime() >= start)
                bot.sync(events[next].getSyncParam(), events[next].getTime() - start);
    };
    // Frames some time after a cue: after each of eight cues 1 (cut counts 1, ..., 7, 0),
    // and after cues 3, a 60th of a second and a tenth later, while the mosaic is coarsest.
    struct Case {
        const char* cue;
        float delay;
        const char* what;
    } cases[] = {
        {"00:01:21:733", 0.6f, "cut 1, from -z"},     {"00:01:22:581", 0.6f, "cut 2, circling"},
        {"00:01:23:431", 0.6f, "cut 3, circling"},    {"00:01:24:283", 0.6f, "cut 4, close in front"},
        {"00:01:25:134", 0.6f, "cut 5, close in front"}, {"00:01:25:985", 0.6f, "cut 6, kept"},
        {"00:01:26:836", 0.6f, "cut 7, kept"},        {"00:01:27:687", 0.6f, "cut 0, from -z"},
        {"00:01:28:112", 1 / 60.0f, "cue 3 in cut 0"}, {"00:01:28:962", 0.1f, "cue 3 in cut 1"},
        {"00:01:34:069", 1 / 60.0f, "cue 3 in cut 7"}, {"00:01:43:431", 1 / 60.0f, "cue 3 in cut 2"},
    };
    for (const Case& c : cases) {
        // The frame's effect time is the cue's time after start, plus the delay.
        const float t = TimeStringToSeconds(c.cue) - start + c.delay;
        SCOPED_TRACE(std::string(c.what) + " at t = " + std::to_string(t));
        cuesUpTo(t);
        // At least 15% of the window must be lit, so the model is in view.
        EXPECT_GE(LitShare(frame(bot, t)), 0.15f);
    }
}
