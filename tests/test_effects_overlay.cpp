// The overlay effects: a flash after every cue 0 and a splat after every cue 1, drawn as one
// quad through the overlay passes and only inside their windows.
#include "EffectFixture.h"
#include "VDS_PercussionFlits.h"
#include "VDS_Smerlap.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

using namespace Vantor3D;
using ::testing::ElementsAre;
using ::testing::FloatNear;
using ::testing::Pointwise;

namespace {

// Adds nothing to EffectFixture; every test here builds its effect with make and reads one frame's
// draws through frame and renderer.
class OverlayEffects : public EffectFixture {};

// Colour and alpha carry the same k, so a record reading {0.5, 0.5, 0.5, 0.5} is a flash that is
// half faded in both brightness and opacity.
std::vector<float> Grey(float k, float alpha)
{
    return {k, k, k, alpha};
}

}

TEST_F(OverlayEffects, FlashFallsToNothingInAFifthOfASecondInclusive)
{
    std::unique_ptr<PercussionFlits> flits = make<PercussionFlits>();
    // Before the first cue 0 nothing is drawn.
    EXPECT_TRUE(frame(*flits, 0).empty());
    EXPECT_TRUE(frame(*flits, 5).empty());

    // With the cue at 10, the cases trace the fade: k is 1 at the cue and 0.5 at 0.1 s, halfway
    // through the 0.2 s window, and 0.21 s after the cue nothing is drawn.
    flits->sync(0, 10);
    struct Case {
        float t;
        bool drawn;
        float k;
    } cases[] = {{10, true, 1}, {10.1f, true, 0.5f}, {10.21f, false, 0}, {10.5f, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const std::vector<DrawRecord>& draws = frame(*flits, c.t);
        // ASSERT stops the test when the count is wrong, so draws[0] is never read from an empty
        // list.
        ASSERT_EQ(draws.size(), c.drawn ? 1u : 0u);
        if (!c.drawn)
            continue;
        EXPECT_EQ(draws[0].pass, "Overlay");
        EXPECT_EQ(draws[0].texture(0), "kahki.png");
        EXPECT_THAT(draws[0].var("lightAmbient"), Pointwise(FloatNear(1e-4f), Grey(c.k, c.k)));
        // Each drawn frame makes exactly one draw, in the Overlay pass, between begin and end.
        EXPECT_THAT(renderer().calls(), ElementsAre("begin", "draw Overlay kahki.png -> ", "end"));
    }

    // Exactly 0.2 s after the cue the flash is still drawn, at nothing.
    flits->sync(0, 0);
    // The latest cue 0 sets the window even when its time is earlier than the cue before it: with
    // the cue at 10 this frame at 0.2 would come before any cue.
    const std::vector<DrawRecord>& edge = frame(*flits, 0.2f);
    ASSERT_EQ(edge.size(), 1u);
    EXPECT_THAT(edge[0].var("lightAmbient"), Pointwise(FloatNear(1e-6f), Grey(0, 0)));
}

TEST_F(OverlayEffects, FlashIgnoresEveryOtherCue)
{
    std::unique_ptr<PercussionFlits> flits = make<PercussionFlits>();
    // None of codes 1 to 8 opens a window, even for a frame at the cue's own time.
    for (unsigned char code = 1; code <= 8; ++code)
        flits->sync(code, 3);
    EXPECT_TRUE(frame(*flits, 3).empty());

    flits->sync(0, 4);
    flits->sync(1, 4.15f);
    // Had the cue 1 at 4.15 restarted the flash, 4.25 would be 0.1 s into it and drawn. Counted
    // from the cue 0 at 4 it is 0.25 s, past the window.
    EXPECT_TRUE(frame(*flits, 4.25f).empty()) << "a cue 1 moved the flash";
}

TEST_F(OverlayEffects, SplatFadesWithARippleOverHalfASecondExclusive)
{
    std::unique_ptr<Smerlap> smerlap = make<Smerlap>();
    EXPECT_TRUE(frame(*smerlap, 0).empty());
    EXPECT_TRUE(frame(*smerlap, 27).empty());

    // With the cue at 0, each case's frame time equals its time since the cue, and the ripple
    // formula below uses it directly.
    smerlap->sync(1, 0);
    struct Case {
        float t;
        bool drawn;
    } cases[] = {{0, true}, {0.25f, true}, {0.49f, true}, {0.5f, false}, {0.75f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const std::vector<DrawRecord>& draws = frame(*smerlap, c.t);
        ASSERT_EQ(draws.size(), c.drawn ? 1u : 0u);
        if (!c.drawn)
            continue;
        // The ripple follows the effect's own time.
        const float k = 1 - 2 * c.t + 0.2f * std::cos(15 * c.t);
        EXPECT_EQ(draws[0].pass, "Overlay3");
        EXPECT_EQ(draws[0].texture(1), "rood.png");
        EXPECT_THAT(draws[0].var("kA"), Pointwise(FloatNear(1e-5f), Grey(k, k)));
    }
}

TEST_F(OverlayEffects, SplatsTakeTurnsOnCueOneOnly)
{
    std::unique_ptr<Smerlap> smerlap = make<Smerlap>();
    smerlap->sync(0, 1);
    EXPECT_TRUE(frame(*smerlap, 1.1f).empty()) << "a cue 0 started a splat";

    // Three textures are taken in turn, and the fourth cue 1 wraps back to the first.
    const char* const expected[] = {"a_splat01.png", "a_splat02.png", "a_splat03.png", "a_splat01.png",
                                    "a_splat02.png"};
    float t = 2;
    for (const char* splat : expected) {
        smerlap->sync(1, t);
        // Other cues between the beats neither show nor skip a splat.
        smerlap->sync(0, t + 0.05f);
        smerlap->sync(3, t + 0.05f);
        // 0.1 s after each cue 1, inside its half-second window.
        const std::vector<DrawRecord>& draws = frame(*smerlap, t + 0.1f);
        ASSERT_EQ(draws.size(), 1u) << splat;
        EXPECT_EQ(draws[0].texture(0), splat);
        t += 1;
    }
}
