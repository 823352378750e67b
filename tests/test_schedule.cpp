// The cue list and the production's own timeline, played at 10 frames a second by a
// position the test steps, with stand-in effects under the production's names.
#include "VDS_CueList.h"
#include "VDS_Effect.h"
#include "VDS_EffectLayer.h"
#include "VDS_Player.h"
#include "VDS_Timeline.h"
#include "V3D_ExceptionBase.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Vantor3D;

TEST(CueList, TimeStrings)
{
    struct Case {
        const char* text;
        float seconds;
    };
    // The first field never counts: "01:00:05:000" gives 5.0 and "99:00:26:999" gives 26.999. The
    // rest is minutes, seconds and milliseconds, so "00:02:15:133" is 2*60 + 15 + 0.133 = 135.133.
    // EXPECT_EQ compares floats exactly, so the parse must round to the same float as each
    // literal.
    for (const Case& c : {Case{"00:00:00:030", 0.03f}, Case{"00:02:15:133", 135.133f},
                          Case{"00:01:21:733", 81.733f}, Case{"01:00:05:000", 5.0f},
                          Case{"99:00:26:999", 26.999f}})
        EXPECT_EQ(TimeStringToSeconds(c.text), c.seconds) << c.text;
    // Each of these must throw GeneralException rather than return a partial value: three fields
    // instead of four, empty text, a non-digit, and a space inside a field.
    for (const char* bad : {"00:01:21", "", "00:0x:21:733", "00:01:21:7 3"})
        EXPECT_THROW(TimeStringToSeconds(bad), GeneralException) << bad;
}

TEST(CueList, EveryCueInAscendingTime)
{
    // A bare layer with no effects placed, so the only events seen are the ones AddSyncEvents
    // adds.
    EffectLayer layer("cues");
    AddSyncEvents(&layer);
    const std::vector<Event>& events = layer.getEvents();
    ASSERT_EQ(events.size(), 331u);

    // perCode counts cues per sync code. shared records each time that two neighbouring cues
    // share, with their two codes as a string, earlier cue first; a later pair at the same time
    // would overwrite it.
    std::map<int, int> perCode;
    std::map<float, std::string> shared;
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].getType(), Sync);
        EXPECT_EQ(events[i].getEffect(), nullptr);
        ++perCode[events[i].getSyncParam()];
        if (i > 0) {
            EXPECT_LE(events[i - 1].getTime(), events[i].getTime()) << "cue " << i;
            if (events[i - 1].getTime() == events[i].getTime())
                shared[events[i].getTime()] = std::to_string(events[i - 1].getSyncParam()) +
                                              std::to_string(events[i].getSyncParam());
        }
    }
    // The per-code counts add up to the 331 cues: 14+116+13+116+1+5+3+49+14.
    EXPECT_EQ(perCode, (std::map<int, int>{{0, 14}, {1, 116}, {2, 13}, {3, 116}, {4, 1}, {5, 5}, {6, 3}, {7, 49}, {8, 14}}));
    // The first and last cues bound the list: 0.03 s with code 0 and 135.133 s with code 7. The
    // schedule tests below rely on that last time.
    EXPECT_EQ(events.front().getTime(), 0.03f);
    EXPECT_EQ(events.front().getSyncParam(), 0);
    EXPECT_EQ(events.back().getTime(), 135.133f);
    EXPECT_EQ(events.back().getSyncParam(), 7);

    // Shared times: code 0 or 8 first up to 42.154 s, code 1 or 3 first from 81.733 s on.
    const std::map<float, std::string> expected = {
        {40.877f, "01"}, {41.302f, "83"}, {41.730f, "01"}, {42.154f, "83"},
        {81.733f, "10"}, {82.154f, "38"}, {82.581f, "10"}, {83.004f, "38"},
        {95.346f, "10"}, {95.772f, "38"}, {96.198f, "10"}, {96.621f, "38"},
        {108.963f, "10"}, {109.388f, "38"}, {109.815f, "10"}, {110.238f, "38"},
        {122.580f, "10"}, {123.006f, "38"}, {123.432f, "10"}, {123.855f, "38"}};
    EXPECT_EQ(shared, expected);
}

namespace {

float g_now = 0.0f;
int g_frame = 0;

struct Record {
    int frame;
    std::string text;  // "start Name" or "sync Name code effect-seconds"
};
// Every start and sync, in the order the player makes the calls. g_lastUpdate keeps only the
// latest update time per effect name.
std::vector<Record> g_records;
std::map<std::string, float> g_lastUpdate;

// An effect that draws nothing and only logs: each call the player makes on it becomes a record
// tagged with the current frame.
class StandInEffect : public Effect {
public:
    explicit StandInEffect(const char* name) : Effect(name) {}
    void update(float time) override { g_lastUpdate[getName()] = time; }
    void start() override { g_records.push_back({g_frame, std::string("start ") + getName()}); }
    // Logs the code and the effect's own time to one decimal, so a cue seen 0.2 s after the effect
    // started reads "sync Name code 0.2".
    void sync(unsigned char code, float time) override
    {
        char text[64];
        std::snprintf(text, sizeof text, "sync %s %d %.1f", getName(), code, time);
        g_records.push_back({g_frame, text});
    }
};

// Frame index to seconds at 10 frames a second, multiplied in double and rounded to float once.
// The same function builds g_now and every printed time, so the two agree.
float FrameTime(int frame)
{
    return float(double(frame) * 0.1);
}

// Plays the whole timeline once for the suite. Each test then only reads the logs and layer state
// left behind, so no test may change them.
class ProductionSchedule : public ::testing::Test {
protected:
    // Order matters here. The position source and the effects are set up before LayOutTimeline.
    // Event counts are taken before the first update. Frames 0 through 1450 are then played in one
    // pass, 1451 updates ending at 145.0 s.
    static void SetUpTestSuite()
    {
        Player& player = Player::getInstance();
        player.getMusic().setPositionSource([] { return g_now; });
        for (const char* name : {"PercussionFlits", "Smerlap", "Bloem", "EnormBot", "IetsMinderBot", "Spikes",
                                 "Greeble", "Outtro"}) {
            // s_effects owns the effects and the player gets raw pointers. They stay valid because
            // the vector is static and lives until the program ends.
            s_effects.emplace_back(new StandInEffect(name));
            player.registerEffect(s_effects.back().get());
        }
        LayOutTimeline();
        for (const char* name : {"layer", "flits", "smerrig", "hulp"})
            s_placed[name] = player.getLayer(name)->getEvents().size();
        for (g_frame = 0; g_frame <= LAST_FRAME; ++g_frame) {
            g_now = FrameTime(g_frame);
            player.update();
            // A mid-run snapshot: IetsMinderBot starts at 82.1 s, so at frame 824 its last update
            // time should be 82.4 - 82.1 = 0.3.
            if (g_frame == 824)
                s_updateAt824 = g_lastUpdate["IetsMinderBot"];
        }
    }

    // Renders frames from..to inclusive, one "t.t:" line each, followed by the matching records
    // joined by ", " in log order. A sync matches through " Name " with spaces on both sides; a
    // start record has no trailing space, so it needs the exact comparison.
    static std::vector<std::string> on(std::initializer_list<const char*> effects, int from, int to)
    {
        std::vector<std::string> lines;
        for (int frame = from; frame <= to; ++frame) {
            std::string line;
            for (const Record& record : g_records) {
                if (record.frame != frame)
                    continue;
                for (const char* effect : effects)
                    if (record.text.find(std::string(" ") + effect + " ") != std::string::npos ||
                        record.text == std::string("start ") + effect)
                        line += (line.empty() ? "" : ", ") + record.text;
            }
            char prefix[16];
            std::snprintf(prefix, sizeof prefix, "%.1f:", FrameTime(frame));
            lines.push_back(prefix + (line.empty() ? std::string() : " " + line));
        }
        return lines;
    }

    // Frame 1450 is 145.0 s, past the last cue at 135.133 s and past the closing effect's start at
    // 136.1 s.
    static constexpr int LAST_FRAME = 1450;
    static std::vector<std::unique_ptr<StandInEffect>> s_effects;
    static std::map<std::string, size_t> s_placed;
    static float s_updateAt824;
};

std::vector<std::unique_ptr<StandInEffect>> ProductionSchedule::s_effects;
std::map<std::string, size_t> ProductionSchedule::s_placed;
float ProductionSchedule::s_updateAt824 = 0.0f;

// The effects that take turns as one layer's current effect. Their syncs are checked together as
// one stream of cues.
const std::initializer_list<const char*> ON_LAYER = {"Bloem", "EnormBot", "Greeble", "IetsMinderBot", "Spikes",
                                                     "Outtro"};

}

// Counts taken right after layout. "layer" holds the 331 cues plus 12 placements, "flits" and
// "smerrig" hold the cues plus two each, and "hulp" holds the cues alone.
TEST_F(ProductionSchedule, LayersHoldTheCuesBeforeThePlacements)
{
    EXPECT_EQ(s_placed["layer"], 331u + 12u);
    EXPECT_EQ(s_placed["flits"], 333u);
    EXPECT_EQ(s_placed["smerrig"], 333u);
    EXPECT_EQ(s_placed["hulp"], 331u);
    // Only the stop beyond the music stays; every other event has fired, "hulp" dropping its cues.
    Player& player = Player::getInstance();
    ASSERT_EQ(player.getLayer("layer")->getEvents().size(), 1u);
    EXPECT_EQ(player.getLayer("layer")->getEvents()[0].getTime(), 5027.0f);
    EXPECT_EQ(player.getLayer("flits")->getEvents().size(), 0u);
    EXPECT_EQ(player.getLayer("smerrig")->getEvents().size(), 0u);
    EXPECT_EQ(player.getLayer("hulp")->getEvents().size(), 0u);
    EXPECT_EQ(player.getLayer("hulp")->getCurrentEffect(), nullptr);
    EXPECT_STREQ(player.getLayer("layer")->getCurrentEffect()->getName(), "Outtro");
}

// Collects every start in log order, prefixed with its frame time. rfind at position 0 is a prefix
// test, and substr(6) drops "start ".
TEST_F(ProductionSchedule, EffectsSwitchOnTheirLayersOneAfterTheOther)
{
    std::vector<std::string> starts;
    for (const Record& record : g_records)
        if (record.text.rfind("start ", 0) == 0) {
            char at[16];
            std::snprintf(at, sizeof at, "%.1f ", FrameTime(record.frame));
            starts.push_back(at + record.text.substr(6));
        }
    // Stops never end an effect; a start due together with cues or a stop waits its turn.
    EXPECT_EQ(starts, (std::vector<std::string>{"0.0 Bloem", "0.0 PercussionFlits", "0.0 Smerlap", "27.1 EnormBot",
                                                "54.7 Greeble", "82.1 IetsMinderBot", "109.2 Spikes",
                                                "136.1 Outtro"}));
}

// The effect time in each sync is the frame time minus the current effect's start. EnormBot starts
// at 27.1, so its sync at 27.3 reads 0.2; Greeble started at 54.7, so at 81.8 it reads 27.1. The
// overlay started at 0.0, so its time equals the frame time.
TEST_F(ProductionSchedule, CuesAroundEachSwitchReachTheEffectCurrentWhenTheyFire)
{
    EXPECT_EQ(on(ON_LAYER, 0, 5), (std::vector<std::string>{"0.0: start Bloem", "0.1: sync Bloem 0 0.1", "0.2:",
                                                            "0.3:", "0.4:", "0.5: sync Bloem 8 0.5"}));
    // The single code-4 cue reaches Bloem at 25.9 s; no other record appears until EnormBot
    // starts.
    EXPECT_EQ(on(ON_LAYER, 258, 274),
              (std::vector<std::string>{"25.8:", "25.9: sync Bloem 4 25.9", "26.0:", "26.1:", "26.2:", "26.3:",
                                        "26.4:", "26.5:", "26.6:", "26.7:", "26.8:", "26.9:", "27.0:",
                                        "27.1: start EnormBot", "27.2:", "27.3: sync EnormBot 1 0.2", "27.4:"}));
    EXPECT_EQ(on(ON_LAYER, 544, 550), (std::vector<std::string>{"54.4:", "54.5: sync EnormBot 1 27.4", "54.6:",
                                                                "54.7: start Greeble", "54.8:", "54.9:",
                                                                "55.0: sync Greeble 3 0.3"}));
    EXPECT_EQ(on(ON_LAYER, 817, 827),
              (std::vector<std::string>{"81.7:", "81.8: sync Greeble 1 27.1", "81.9: sync Greeble 0 27.2", "82.0:",
                                        "82.1: start IetsMinderBot", "82.2: sync IetsMinderBot 3 0.1",
                                        "82.3: sync IetsMinderBot 8 0.2", "82.4:", "82.5:",
                                        "82.6: sync IetsMinderBot 1 0.5", "82.7: sync IetsMinderBot 0 0.6"}));
    EXPECT_NEAR(s_updateAt824, 0.3f, 1e-4f) << "updated every frame, timed from its start";
    EXPECT_EQ(on(ON_LAYER, 1089, 1096),
              (std::vector<std::string>{"108.9:", "109.0: sync IetsMinderBot 1 26.9",
                                        "109.1: sync IetsMinderBot 0 27.0", "109.2: start Spikes", "109.3:",
                                        "109.4: sync Spikes 3 0.2", "109.5: sync Spikes 8 0.3", "109.6:"}));
    // The last cue, code 7 at 135.133 s, fires in the frame at 135.2. Nothing more reaches an
    // effect before Outtro starts at 136.1 s.
    EXPECT_EQ(on(ON_LAYER, 1350, 1362), (std::vector<std::string>{"135.0: sync Spikes 7 25.8", "135.1:", "135.2: sync Spikes 7 26.0",
                                                                  "135.3:", "135.4:", "135.5:", "135.6:", "135.7:",
                                                                  "135.8:", "135.9:", "136.0:",
                                                                  "136.1: start Outtro", "136.2:"}));
    // The overlays see the same cues in the same frames where no placement gets in the way.
    EXPECT_EQ(on({"PercussionFlits"}, 817, 824),
              (std::vector<std::string>{"81.7:", "81.8: sync PercussionFlits 1 81.8", "81.9: sync PercussionFlits 0 81.9",
                                        "82.0:", "82.1:", "82.2: sync PercussionFlits 3 82.2",
                                        "82.3: sync PercussionFlits 8 82.3", "82.4:"}));
}

// For each stream, the i-th sync must carry the i-th cue's code and fire no earlier than that
// cue's time. A fresh reference layer supplies the cue list, since the played layers have emptied
// theirs.
TEST_F(ProductionSchedule, EveryLayerDeliversEveryCueOnceInListOrder)
{
    EffectLayer reference("reference");
    AddSyncEvents(&reference);
    const std::vector<Event>& cues = reference.getEvents();
    for (const std::initializer_list<const char*>& effects :
         {ON_LAYER, std::initializer_list<const char*>{"PercussionFlits"}, std::initializer_list<const char*>{"Smerlap"}}) {
        // syncs keeps log order, so its index lines up with the cue index only if cues arrive in
        // list order.
        std::vector<Record> syncs;
        for (const Record& record : g_records)
            for (const char* effect : effects)
                if (record.text.rfind(std::string("sync ") + effect + " ", 0) == 0)
                    syncs.push_back(record);
        ASSERT_EQ(syncs.size(), cues.size()) << *effects.begin();
        for (size_t i = 0; i < cues.size(); ++i) {
            int code = -1;
            char name[32];
            // %31s fits name[32]. If the text does not parse, code stays -1 and the comparison
            // fails.
            std::sscanf(syncs[i].text.c_str(), "sync %31s %d", name, &code);
            EXPECT_EQ(code, cues[i].getSyncParam()) << "cue " << i;
            // Due in the frame after the cue time, at most three frames late (a pair and a placement).
            const float fired = FrameTime(syncs[i].frame);
            EXPECT_GE(fired, cues[i].getTime()) << "cue " << i;
            EXPECT_LE(fired, cues[i].getTime() + 0.4f) << "cue " << i;
        }
    }
    for (const Record& record : g_records)
        EXPECT_EQ(record.text.find("sync Outtro"), std::string::npos) << "no cue lies after 136.1 s";
}
