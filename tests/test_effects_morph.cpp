// The morphing-object effects: blend weights by distance, their chains and frames, the
// camera cuts and kicks of cues 1 and 3, and the pool of temporary buffers after each frame.
#include "EffectFixture.h"
#include "EngineTestAccess.h"
#include "VDS_BlendWeights.h"
#include "VDS_EnormBot.h"
#include "VDS_IetsMinderBot.h"
#include "VDS_Spikes.h"

#include "V3D_Camera.h"
#include "V3D_Factory.h"
#include "V3D_Scene.h"
#include "V3D_TriangleList.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace Vantor3D;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::FloatNear;
using ::testing::Pointwise;

namespace {

const float kPi = 3.14159265f;

class MorphEffects : public EffectFixture {
protected:
    // The field of view the scene file gives its camera "cam01".
    float fileFieldOfView(const char* sceneFile)
    {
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

std::vector<float> Vec(std::initializer_list<float> values)
{
    return values;
}

std::vector<float> Vec(const Vector3& v)
{
    return {v.x(), v.y(), v.z()};
}

}

TEST(BlendWeights, DistanceFromTheCentreChoosesTheTransform)
{
    TestEngine engine;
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
    Ptr<TriangleList> surface(new TriangleList("points", n, 0));
    surface->createVertices();
    for (uint32_t i = 0; i < n; ++i)
        surface->getVertices()[i] = cases[i].position;

    ComputeBlendWeights(*surface, Vector3(0, 0, 0));
    for (uint32_t i = 0; i < n; ++i) {
        EXPECT_NEAR(surface->getBlendWeights(0)[i], cases[i].first, 1e-5f) << i;
        EXPECT_NEAR(surface->getBlendWeights(1)[i], cases[i].second, 1e-5f) << i;
    }
    SwapBlendWeights(*surface);
    for (uint32_t i = 0; i < n; ++i) {
        EXPECT_NEAR(surface->getBlendWeights(0)[i], cases[i].second, 1e-5f) << i;
        EXPECT_NEAR(surface->getBlendWeights(1)[i], cases[i].first, 1e-5f) << i;
    }
    ComputeBlendWeightsLinear(*surface, Vector3(0, 0, 0));
    for (uint32_t i = 0; i < n; ++i) {
        EXPECT_NEAR(surface->getBlendWeights(0)[i], cases[i].linearFirst, 1e-5f) << i;
        EXPECT_NEAR(surface->getBlendWeights(1)[i], cases[i].linearSecond, 1e-5f) << i;
    }
    // The centre moves the distances with it.
    ComputeBlendWeights(*surface, Vector3(0, 0, -260));
    EXPECT_NEAR(surface->getBlendWeights(0)[3], 1, 1e-5f);
    EXPECT_NEAR(surface->getBlendWeights(1)[0], 1, 1e-5f);
}

TEST_F(MorphEffects, EachRendersItsSceneThroughItsChainIntoTheWindow)
{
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
        for (float t : {0.0f, 0.5f, 7.25f}) {
            SCOPED_TRACE(t);
            const std::vector<DrawRecord>& draws = frame(*effect, t);
            EXPECT_EQ(passes(), c.passes);
            ASSERT_GE(renderer().calls().size(), 4u);
            const std::string scene = renderer().calls()[3];
            ASSERT_EQ(scene.compare(0, 10, "scene Temp"), 0) << scene;
            const std::string buffer = scene.substr(6);
            EXPECT_THAT(std::vector<std::string>(renderer().calls().begin(), renderer().calls().begin() + 4),
                        ElementsAre("target " + buffer, "clear " + buffer, "begin", scene));
            EXPECT_EQ(renderer().calls().back(), "end");
            EXPECT_EQ(draws[0].texture(0), buffer) << "the glow reads the scene's buffer";
            EXPECT_NEAR(draws[0].ambient.r(), 1 - c.threshold, 1e-6f);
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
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
        EXPECT_THAT(draws.back().var("center"),
                    Pointwise(FloatNear(1e-5f), Vec({0.5f * std::cos(1.2f * c.t), 0.5f * std::sin(1.5f * c.t)})));
    }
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        if (c.cue)
            bot->sync(c.cue, c.t);
        const std::vector<DrawRecord>& draws = frame(*bot, c.t);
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
    CameraRecord previous;
    for (int cue = 0; cue < 8; ++cue) {
        const float t = cue + 1.5f;
        SCOPED_TRACE(t);
        bot->sync(1, t - 0.5f);
        frame(*bot, t);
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
            EXPECT_THAT(Vec(camera.position),
                        Pointwise(FloatNear(1e-3f), Vec({-350 * std::cos(0.9f * t), 360 * std::sin(0.9f * t), 0})));
            EXPECT_FLOAT_EQ(camera.fieldOfView, 1.2f);
            break;
        case 4:
        case 5:
            EXPECT_THAT(Vec(camera.position), Pointwise(FloatNear(1e-3f), Vec({0, 0, 200})));
            EXPECT_FLOAT_EQ(camera.fieldOfView, 1.0f);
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
        if (counts[cue] == 0) {
            // A roll once set stays: the first set-up comes back with the roll of the third.
            EXPECT_NEAR(std::sin(camera.roll), std::sin(0.7f * 5.5f), 1e-4f);
        }
        previous = camera;
    }
}

TEST_F(MorphEffects, EnormBotRestoresItsFieldOfViewAfterEveryFrame)
{
    const float f0 = fileFieldOfView("./scenes/bot/bot.xml");
    std::unique_ptr<EnormBot> bot = make<EnormBot>();
    // The warm-up frame before the music.
    frame(*bot, 0);
    ASSERT_NE(renderer().camera(), nullptr);
    Camera& camera = *renderer().camera();
    EXPECT_FLOAT_EQ(camera.getFieldOfView(), f0);

    bot->sync(3, 2);
    for (float t : {2.0f, 2.05f, 2.15f, 2.29f, 2.3f, 2.31f, 2.45f, 3.0f}) {
        SCOPED_TRACE(t);
        const float d = t - 2;
        const std::vector<DrawRecord>& draws = frame(*bot, t);
        const float s = d < 0.3f ? std::sin(d * kPi / 0.6f) : 0;
        ASSERT_EQ(renderer().sceneCameras().size(), 1u);
        const CameraRecord& seen = renderer().sceneCameras()[0];
        EXPECT_NEAR(seen.fieldOfView, f0 + 0.1f * s, 1e-5f);
        EXPECT_THAT(Vec(seen.position), Pointwise(FloatNear(1e-3f), Vec({0, 0, -350 - 3 * s})));
        EXPECT_FLOAT_EQ(camera.getFieldOfView(), f0) << "field of view left kicked";

        // The blur falls from 1 to 0 in half a second, the frame's flash in 0.4 s.
        const float scale = 2 * d < 1 ? 1 - 2 * d : 0;
        ASSERT_EQ(draws.size(), 7u);
        EXPECT_THAT(draws[5].var("offset0"), Pointwise(FloatNear(1e-5f), Vec({-0.02f * scale, 0})));
        const float k = 2.5f * d < 1 ? 1 - 2.5f * d : 0;
        EXPECT_EQ(draws[6].texture(0), "a_o01.png");
        EXPECT_EQ(draws[6].texture(1), "o01.png");
        EXPECT_EQ(draws[6].target, "window");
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        if (c.cue)
            bot->sync(c.cue, c.t);
        const std::vector<DrawRecord>& draws = frame(*bot, c.t);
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
