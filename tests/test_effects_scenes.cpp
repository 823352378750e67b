// The flower, greeble and closing effects on the generated data set, with a recording
// renderer, a driven engine timer and effect times given by the test.
#include "EffectFixture.h"
#include "VDS_Bloem.h"
#include "VDS_Greeble.h"
#include "VDS_Outtro.h"
#include "V3D_Camera.h"
#include "V3D_Model.h"
#include "V3D_PointLight.h"
#include "V3D_Scene.h"
#include "bass.h"
#include "windows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

using namespace Vantor3D;
using ::testing::ElementsAre;
using ::testing::FloatNear;
using ::testing::Pointwise;

namespace {

const float PI = 3.14159265358979f;
const float EPS = 1e-4f;

// Reads the recording renderer's draws for the frames drawn since the last forgetAll, so each case
// clears first and sees only its own frame.
class SceneEffects : public EffectFixture {
protected:
    // "pass texture -> target", with "+clear" when the target was cleared first.
    std::vector<std::string> trace()
    {
        std::vector<std::string> lines;
        // One line per draw in drawing order, e.g. "Overlay background.jpg -> Temp0 +clear".
        for (const DrawRecord& draw : renderer().draws())
            lines.push_back(draw.pass + " " + draw.texture() + " -> " + draw.target + (draw.cleared ? " +clear" : ""));
        return lines;
    }

    std::vector<const DrawRecord*> drawsOfPass(const std::string& pass)
    {
        // The pointers refer into the renderer's own records, so each test reads them before the
        // next forgetAll or update.
        std::vector<const DrawRecord*> found;
        for (const DrawRecord& draw : renderer().draws())
            if (draw.pass == pass)
                found.push_back(&draw);
        return found;
    }

    const DrawRecord* drawWithTexture(const std::string& texture)
    {
        // Returns the first matching draw in drawing order, or null, and callers check it before
        // dereferencing.
        for (const DrawRecord& draw : renderer().draws())
            if (draw.texture() == texture)
                return &draw;
        return nullptr;
    }

    // The vertical pass's first tap: -4 steps of 0.005 x scale along v.
    float blurScale()
    {
        std::vector<const DrawRecord*> blur = drawsOfPass("Blur");
        // Any count other than exactly two Blur draws returns NaN, which fails every EXPECT_NEAR
        // it meets.
        if (blur.size() != 2)
            return NAN;
        // Dividing by -4 × 0.005 = -0.02 recovers the scale: an offset of -0.01 gives 0.5.
        return blur[0]->var("offset0").at(1) / -0.02f;
    }

    // The active camera of the last scene drawn is dereferenced unchecked, so a frame must have
    // drawn a scene first.
    Camera& camera() { return *renderer().lastScene()->getActiveCamera(); }
    Vector3 rotationOf(const std::string& model) { return renderer().lastScene()->getModel(model)->getRotation(); }
};

// Turns vectors into std::vector so that Pointwise can compare them element by element.
std::vector<float> V(const Vector3& v)
{
    return {v.x(), v.y(), v.z()};
}

std::vector<float> V(float x, float y, float z)
{
    return {x, y, z};
}

std::vector<float> All(float k)
{
    return {k, k, k, k};
}

// The angle of a turn about z.
float TurnAngle(const Matrix4& m)
{
    // atan2 gives the angle in (-π, π], so a difference of two angles holds only while the turn
    // between them stays under half a turn.
    return std::atan2(m[1][0], m[0][0]);
}

}

TEST_F(SceneEffects, BloemSlidesTheCameraBreathesTheBlurAndScrollsBothBands)
{
    Bloem bloem;
    bloem.init();
    struct Case {
        float t;
        float cameraX;
        float blurScale;
        float bandShift;
    };
    // The camera slides from x = -850 at 0 to -200 at 10. The blur scale 0.6 + 0.4 cos t is 1 at t
    // = 0.
    for (const Case& c : {Case{0, -850, 1.0f, -5}, Case{10, -200, 0.6f + 0.4f * std::cos(10.0f), -1}}) {
        SCOPED_TRACE(c.t);
        renderer().forgetAll();
        bloem.update(c.t);

        // Two overlays render into the cleared Temp0, two blur passes carry that image through
        // Temp1 to the window, and one last overlay lands on top unblurred.
        EXPECT_THAT(trace(), ElementsAre("Overlay background.jpg -> Temp0 +clear", "Overlay3 a_ds_overlay.png -> Temp0 +clear",
                                         "Blur Temp0 -> Temp1", "Blur Temp1 -> window",
                                         "Overlay3 a_loeigroot.png -> window"));
        EXPECT_EQ(renderer().scenes(), 1);
        // Bloem draws with Light1's shadows off, while Greeble's frames have them on.
        EXPECT_FALSE(renderer().lastScene()->findLight("Light1")->hasShadows());
        EXPECT_THAT(V(camera().getPosition()), Pointwise(FloatNear(EPS), V(c.cameraX, 500, 400)));
        EXPECT_THAT(V(camera().getTarget()), Pointwise(FloatNear(EPS), V(c.cameraX, 500, 0)));
        EXPECT_NEAR(blurScale(), c.blurScale, EPS);
        std::vector<MaterialDraw> bands = renderer().drawsOf("DropShadow");
        ASSERT_EQ(bands.size(), 2u);
        for (const MaterialDraw& band : bands) {
            ASSERT_TRUE(band.hasOverlayTransform);
            EXPECT_THAT(V(band.overlayTransform.getTranslation()), Pointwise(FloatNear(EPS), V(c.bandShift, 0, 0)));
        }
        // Each NGon rocks about x as 0.5 cos(0.8 t + phase). At t = 0 NGon03 reads 0.5 and NGon02
        // reads 0.5 cos 4.
        const float a = 0.8f * c.t;
        const char* names[5] = {"NGon03", "NGon050", "NGon04", "NGon02", "NGon05"};
        const float phases[5] = {0, 2, 3, 4, 5};
        for (int i = 0; i < 5; ++i)
            EXPECT_THAT(V(rotationOf(names[i])), Pointwise(FloatNear(EPS), V(0.5f * std::cos(a + phases[i]), 0, 0)))
                << names[i];
        expectPoolWhole();
    }
}

TEST_F(SceneEffects, BloemIgnoresEveryCue)
{
    Bloem bloem;
    bloem.init();
    bloem.update(10);
    const std::vector<std::string> calls = renderer().calls();
    const Vector3 position = camera().getPosition();
    const float scale = blurScale();
    renderer().forgetAll();

    // All 256 codes sent at the same time must leave the calls, the camera and the blur exactly as
    // before. FloatNear(0) and EXPECT_EQ on the float allow no drift at all.
    for (int code = 0; code < 256; ++code)
        bloem.sync(static_cast<unsigned char>(code), 10);
    bloem.update(10);
    EXPECT_EQ(renderer().calls(), calls);
    EXPECT_THAT(V(camera().getPosition()), Pointwise(FloatNear(0), V(position)));
    EXPECT_EQ(blurScale(), scale);
}

TEST_F(SceneEffects, GreebleZoomPulsesAtCuesZeroAndOneOnly)
{
    Greeble greeble;
    greeble.init();
    struct Case {
        int cue;  // -1: none before the frame
        float e;
        float zoom;
    };
    // The zoom step is 0.003 unless a cue 0 or 1 raised it. It reads 0.015 at the cue at 5, 0.009
    // at 5.4, and is back to 0.003 by 5.8. Cues 2 and 3 at 7 and 8 leave it unchanged.
    const Case cases[] = {{-1, 2, 0.003f}, {0, 5, 0.015f}, {-1, 5.4f, 0.009f}, {-1, 5.8f, 0.003f},
                          {2, 7, 0.003f},  {3, 8, 0.003f}, {1, 9, 0.015f},     {-1, 12, 0.003f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.e);
        renderer().forgetAll();
        if (c.cue >= 0)
            greeble.sync(static_cast<unsigned char>(c.cue), c.e);
        greeble.update(c.e);
        std::vector<const DrawRecord*> radial = drawsOfPass("Radial");
        ASSERT_EQ(radial.size(), 8u);
        // Each pass draws a copy at zoom 1 and one zoomed, doubling the zoom pass by pass.
        EXPECT_NEAR(radial[0]->var("zoom").at(0), 1, EPS);
        EXPECT_NEAR(radial[1]->var("zoom").at(0), 1 + c.zoom, EPS);
        // With a zoom of 0.015 the last pass reads 1 + 8 × 0.015 = 1.12.
        EXPECT_NEAR(radial[7]->var("zoom").at(0), 1 + 8 * c.zoom, EPS);
        expectPoolWhole();
    }
    EXPECT_EQ(trace().back(), "Overlay3 a_o01.png -> window");
    // texture(1) is the second texture slot of that final window draw.
    EXPECT_EQ(renderer().draws().back().texture(1), "o01.png");
}

TEST_F(SceneEffects, GreebleStepsAndRollsOnEveryCueZeroOrOne)
{
    Greeble greeble;
    greeble.init();
    for (int cues = 0; cues <= 8; ++cues) {
        SCOPED_TRACE(cues);
        // cues % 2 alternates codes 1 and 0, so both codes count as steps.
        if (cues > 0)
            greeble.sync(static_cast<unsigned char>(cues % 2), float(cues));
        // Cues 2 and 3 in between change nothing.
        greeble.sync(2, float(cues));
        greeble.sync(3, float(cues));
        const float t = 0.3f + 0.1f * cues;
        // The camera path and the roll follow the engine timer set here, not the effect time
        // passed to update.
        timer().set(t);
        // Read before forgetAll, this is the previous frame's position, which steps 6 and 7 keep.
        const Vector3 before = cues > 0 ? camera().getPosition() : Vector3();
        renderer().forgetAll();
        greeble.update(float(cues));

        const float u = 1.2f * std::cos(t);
        std::vector<float> expected;
        // Eight cues cycle through eight steps. Steps 0 to 2 orbit at radius 240, steps 3 to 5
        // swing close around height 200, and steps 6 and 7 hold the camera still.
        switch (cues % 8) {
        case 0:
        case 1:
        case 2: expected = V(240 * std::sin(u), 240 * std::sin(0.5f * u), 240 * std::cos(u)); break;
        case 3:
        case 4: expected = V(10 * std::sin(u), 200 + 50 * std::sin(0.5f * u), 30 * std::cos(u)); break;
        case 5: expected = V(10 * std::sin(u), 200 - 50 * std::sin(1.1f * u), 30 * std::sin(1.4f * u)); break;
        default: expected = V(before);
        }
        EXPECT_THAT(V(camera().getPosition()), Pointwise(FloatNear(1e-3f), expected));
        EXPECT_THAT(V(camera().getTarget()), Pointwise(FloatNear(EPS), V(0, 0, 0)));
        EXPECT_FLOAT_EQ(camera().getFieldOfView(), 1.5f);
        // The roll turns the up vector; eight cues are a whole turn.
        const float roll = cues * PI / 4;
        // For example, 2 cues give a roll of π/2 and an up vector of (-1, 0, 0).
        EXPECT_THAT(V(camera().getUp()), Pointwise(FloatNear(EPS), V(std::sin(-roll), std::cos(-roll), 0)));
    }
}

TEST_F(SceneEffects, GreebleSpinsWithTheEngineTimerNotTheEffectTime)
{
    Greeble greeble;
    greeble.init();
    const Vector3 still = Vector3();
    for (float t : {1.5f, 2.5f}) {
        SCOPED_TRACE(t);
        timer().set(t);
        renderer().forgetAll();
        // The effect time stays 3 while the timer moves from 1.5 to 2.5, so every rotation that
        // changes follows the timer. Sphere01 stays unturned.
        greeble.update(3);
        EXPECT_THAT(V(rotationOf("Tube01")), Pointwise(FloatNear(EPS), V(t, 0, 0)));
        EXPECT_THAT(V(rotationOf("Tube02")), Pointwise(FloatNear(EPS), V(0, 0, t)));
        EXPECT_THAT(V(rotationOf("Tube03")), Pointwise(FloatNear(EPS), V(0, t, 0)));
        EXPECT_THAT(V(rotationOf("Sphere02")), Pointwise(FloatNear(EPS), V(0, -t, 0)));
        EXPECT_THAT(V(rotationOf("Sphere01")), Pointwise(FloatNear(EPS), V(still)));
        Ptr<Light> light = renderer().lastScene()->findLight("Light1");
        ASSERT_TRUE(light);
        EXPECT_TRUE(light->hasShadows());
        // The light circles at height 160 with radius 150, its two axes moving at different rates,
        // 0.67 and 0.75.
        EXPECT_THAT(V(light->getPosition()),
                    Pointwise(FloatNear(1e-3f), V(150 * std::sin(0.67f * t), 150 * std::cos(0.75f * t), 160)));
        EXPECT_THAT(drawsOfPass("Radial").at(0)->var("center"),
                    Pointwise(FloatNear(EPS), std::vector<float>{std::cos(0.84f * t), std::sin(0.78f * t)}));
    }
}

TEST_F(SceneEffects, OuttroBlursFadesTheCreditsAndTheMusic)
{
    Outtro outtro;
    struct Case {
        float t;
        float blur;
        float credits;
        DWORD volume;
    };
    // The library takes whole percent, truncated: 0.7 is 69, 0.55 is 54.
    const Case cases[] = {{0, 0, -1, 100}, {1, 0, 0, 85}, {2, 0, 1, 69}, {3, 0, 1, 54},
                          {4, 1, 1, 39},   {6, 3, 1, 10}, {8, 5, 1, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        renderer().forgetAll();
        outtro.update(c.t);
        EXPECT_THAT(trace(), ElementsAre("Overlay2 background.jpg -> Temp0 +clear", "Overlay3 a_credits.png -> Temp0 +clear",
                                         "Overlay3 a_solar.png -> Temp0 +clear", "Blur Temp0 -> Temp1",
                                         "Blur Temp1 -> window"));
        EXPECT_NEAR(blurScale(), c.blur, EPS);
        const DrawRecord* credits = drawWithTexture("a_credits.png");
        ASSERT_NE(credits, nullptr);
        EXPECT_EQ(credits->texture(1), "bruin.png");
        EXPECT_THAT(credits->var("kA"), Pointwise(FloatNear(EPS), All(c.credits)));
        // The stream volume is the sound library's global setting, so each case reads what the
        // last update set.
        EXPECT_EQ(GetGlobalStreamVolume(), c.volume);
        expectPoolWhole();
    }
}

TEST_F(SceneEffects, OuttroPostsTheQuitMessageOnlyAfterSixSeconds)
{
    Outtro outtro;
    MSG message{};
    // Empties the queue first, so only messages posted by update are seen.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        ;
    for (float t : {0.0f, 3.0f, 6.0f}) {
        outtro.update(t);
        EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) << t;
    }
    // Every update past 6 s posts exactly one WM_QUIT with exit code 0, and 6.0 itself posts none.
    for (float t : {6.01f, 7.0f}) {
        outtro.update(t);
        ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) << t;
        EXPECT_EQ(message.message, WM_QUIT);
        EXPECT_EQ(message.wParam, WPARAM(0));
        EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    }
}

TEST_F(SceneEffects, SolarFadesInAndTurnsAtItsSpeed)
{
    struct Case {
        bool cue;
        float cueTime;
        float from;
        float to;
        float speed;  // at the later time
    };
    // Without cue 4 the sun turns at 2 rad/s. After cue 4 the speed is 2 sin(π/4) at the cue
    // itself and is back at 2 by 2 s later.
    const Case cases[] = {
        {false, 0, 0, 0.5f, 2},
        {true, 0, 0, 0.5f, 2 * std::sin(PI / 4 + 0.25f * PI / 4)},
        {true, 0, 2, 3, 2},
        {true, 1, 0.5f, 1, 2 * std::sin(PI / 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cue) + " " + std::to_string(c.from));
        Outtro outtro;
        outtro.sync(3, c.cueTime);
        if (c.cue)
            outtro.sync(4, c.cueTime);
        outtro.update(c.from);
        const float before = TurnAngle(renderer().drawsOf("Solar").back().overlayTransform);
        renderer().forgetAll();
        outtro.update(c.to);
        const MaterialDraw solar = renderer().drawsOf("Solar").back();
        ASSERT_TRUE(solar.hasOverlayTransform);
        // At 2 rad/s from 0 to 0.5, for example, the angle falls by 1.
        EXPECT_NEAR(TurnAngle(solar.overlayTransform) - before, -c.speed * (c.to - c.from), EPS);
        // The sun's kA is min(t, 1): it fades in over the first second of effect time, whatever
        // the cues.
        EXPECT_THAT(drawWithTexture("a_solar.png")->var("kA"), Pointwise(FloatNear(EPS), All(std::min(c.to, 1.0f))));

        // The same time again leaves the angle.
        outtro.update(c.to);
        EXPECT_NEAR(TurnAngle(renderer().drawsOf("Solar").back().overlayTransform), TurnAngle(solar.overlayTransform),
                    1e-6f);
    }
}
