// The production's timeline on a machine that draws few frames a second. Each layer fires at
// most one due event a frame, so at a steady rate below what a run of cues needs the layer
// falls behind its music. The rates are the lowest that bench_timeline finds to keep up.
#include "TimelinePlayback.h"

#include <gtest/gtest.h>

#include <string>

using namespace Vantor3D;

namespace {

class ScheduleUnderLoad : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!s_playback)
            s_playback = new TimelinePlayback;  // the player keeps its pieces to the program's end
    }

    static TimelinePlayback* s_playback;
};

TimelinePlayback* ScheduleUnderLoad::s_playback = nullptr;

}

TEST_F(ScheduleUnderLoad, EachSpanWithRunsOfCuesKeepsUpDownToItsRate)
{
    struct Case {
        const char* effect;
        double keepsUp;
        double fallsBehind;
    };
    for (const Case& c : {Case{"EnormBot", 2.63, 2.62}, Case{"Greeble", 2.50, 2.49}, Case{"IetsMinderBot", 2.61, 2.60},
                          Case{"Spikes", 4.21, 4.20}}) {
        SCOPED_TRACE(c.effect);
        const size_t span = s_playback->spanOf(c.effect);
        s_playback->playSpan(span, c.keepsUp);
        EXPECT_TRUE(s_playback->keptUp(span)) << c.keepsUp << " frames a second";
        s_playback->playSpan(span, c.fallsBehind);
        EXPECT_FALSE(s_playback->keptUp(span)) << c.fallsBehind << " frames a second";
    }
}

TEST_F(ScheduleUnderLoad, TheWholeRunAtOneRateEndsByItselfOnlyWhileTheClosingEffectStartsInTime)
{
    struct Case {
        double rate;
        bool everySpanKeptUp;
        bool quitAsked;
    };
    // 3.11 and 3.12 end by themselves too, where the frames happen to fall well.
    for (const Case& c : {Case{4.22, true, true}, Case{4.21, false, true}, Case{3.14, false, true},
                          Case{3.13, false, false}, Case{3.10, false, false}, Case{2.0, false, false}}) {
        SCOPED_TRACE(std::to_string(c.rate) + " frames a second");
        s_playback->play(c.rate);
        EXPECT_EQ(s_playback->keptUpEverywhere(), c.everySpanKeptUp);
        // Late or never (negative): the closing effect needs 6 s of music after its start.
        const float closingStart = s_playback->startOf("Outtro");
        EXPECT_EQ(s_playback->quitAsked(), c.quitAsked) << "the closing effect started at " << closingStart;
        EXPECT_EQ(closingStart >= 0.0f && closingStart + 6.0f < s_playback->musicLength(), c.quitAsked);
    }
}
