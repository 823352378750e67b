// Effect layers, their events and the player, on a music position the test sets.
#include "VDS_Effect.h"
#include "VDS_EffectLayer.h"
#include "VDS_Player.h"
#include "V3D_ExceptionBase.h"
#include "V3D_Serialization.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using namespace Vantor3D;

namespace {

// Every effect callback appends one line here; frame() and SetUp clear it, so each check sees only
// its own calls.
std::vector<std::string> g_calls;

// Default ostream formatting keeps the strings short: 0.0f prints as 0 and 0.125f as 0.125.
std::string Number(float value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// Records init, start, update and sync with their arguments so a test can compare the exact call
// order as text.
class RecordingEffect : public Effect {
public:
    explicit RecordingEffect(const char* name) : Effect(name) {}
    void init() override { g_calls.push_back(std::string("init ") + getName()); }
    void start() override { g_calls.push_back(std::string("start ") + getName()); }
    void update(float time) override { g_calls.push_back(std::string("update ") + getName() + " " + Number(time)); }
    void sync(unsigned char code, float time) override
    {
        g_calls.push_back(std::string("sync ") + getName() + " " + std::to_string(code) + " " + Number(time));
    }
};

// Its init throws, which lets a test check that a failed registration leaves nothing behind.
class ThrowingInit : public Effect {
public:
    ThrowingInit() : Effect("ThrowingInit") {}
    void init() override { V3D_THROW(GeneralException, "scene missing"); }
};

// Every read of the music position takes the next value; the last one stays.
std::deque<float> g_positions;

// Pops every value except the last, so a single value serves all further reads. The queue must not
// be empty, since front() is called unchecked.
float NextPosition()
{
    const float value = g_positions.front();
    if (g_positions.size() > 1)
        g_positions.pop_front();
    return value;
}

RecordingEffect g_a("A");
RecordingEffect g_b("B");
// Shares the name "A" with g_a, to show which of two same-named effects the player returns.
RecordingEffect g_secondA("A");

class Timeline : public ::testing::Test {
protected:
    // Runs once per suite on the singleton player, so the position source and both effects stay in
    // place for every test. Their init calls are wiped by SetUp.
    static void SetUpTestSuite()
    {
        Player::getInstance().getMusic().setPositionSource(NextPosition);
        Player::getInstance().registerEffect(&g_a);
        Player::getInstance().registerEffect(&g_b);
    }

    void SetUp() override { g_calls.clear(); }

    // One frame as the player runs it, at a position that holds for the whole frame.
    std::string frame(EffectLayer& layer, float now)
    {
        // With one position in the queue, processEvents and updateEffect both read the same time.
        g_positions = {now};
        g_calls.clear();
        layer.processEvents();
        layer.updateEffect();
        std::string joined;
        // Joins calls with "|" and no leading separator, so a frame with no calls returns an empty
        // string.
        for (const std::string& call : g_calls)
            joined += (joined.empty() ? "" : "|") + call;
        return joined;
    }
};

// lastTime and eventsLeft are checked after the frame. Comparing lastTime with now shows whether
// the frame fired an event or moved the window forward.
struct Frame {
    float now;
    const char* calls;
    float lastTime;
    size_t eventsLeft;
};

struct Scenario {
    const char* name;
    std::function<void(EffectLayer&)> place;
    std::vector<Frame> frames;
};

}

TEST_F(Timeline, FiringRules)
{
    const std::vector<Scenario> scenarios = {
        {"a start at 0 fires while the music stands, and nothing later does",
         [](EffectLayer& l) { l.addEffect("A", 0.0f, 5.0f); l.addSync(1, 0.001f); },
         {{0.0f, "start A|update A 0", 0.0f, 2}, {0.0f, "update A 0", 0.0f, 2}, {0.0f, "update A 0", 0.0f, 2}}},
        {"several due at once fire one per frame in insertion order, m_lastTime held",
         [](EffectLayer& l) {
             // Three arguments to addEffect are a name, a start time and a stop time: B starts at
             // 1.5 but stops at 1.25.
             l.addEffect("A", 0.0f, 99.0f);
             l.addSync(7, 1.0f);
             l.addEffect("B", 1.5f, 1.25f);
         },
         {{0.0f, "start A|update A 0", 0.0f, 4},
          {2.0f, "sync A 7 2|update A 2", 0.0f, 3},
          {2.25f, "start B|update B 0", 0.0f, 2},
          {2.5f, "update B 0.25", 0.0f, 1},
          {2.75f, "update B 0.5", 2.75f, 1}}},
        {"both bounds of the window are inclusive",
         [](EffectLayer& l) { l.addEffect("A", 0.5f, 99.0f); l.addSync(2, 1.0f); l.addSync(3, 0.5f); },
         {{0.5f, "start A|update A 0", 0.0f, 3},
          {0.5f, "sync A 3 0|update A 0", 0.0f, 2},
          {0.5f, "update A 0", 0.5f, 2},
          {1.0f, "sync A 2 0.5|update A 0.5", 0.5f, 1}}},
        {"a stop leaves the effect current, timed from its start",
         [](EffectLayer& l) { l.addEffect("A", 1.0f, 2.0f); },
         {{1.0f, "start A|update A 0", 0.0f, 1},
          {2.0f, "update A 1", 0.0f, 0},
          {3.0f, "update A 2", 3.0f, 0},
          {4.0f, "update A 3", 4.0f, 0}}},
        {"a stop before its start fires first and changes nothing",
         [](EffectLayer& l) { l.addEffect("A", 0.0f, 99.0f); l.addEffect("B", 3.0f, 1.0f); },
         {{0.0f, "start A|update A 0", 0.0f, 3},
          {1.0f, "update A 1", 0.0f, 2},
          {2.0f, "update A 2", 2.0f, 2},
          {3.0f, "start B|update B 0", 2.0f, 1}}},
        {"a later start replaces the current effect and the next cue goes to it",
         [](EffectLayer& l) { l.addEffect("A", 0.0f, 99.0f); l.addEffect("B", 1.0f, 99.0f); l.addSync(4, 1.5f); },
         {{0.0f, "start A|update A 0", 0.0f, 4},
          {1.0f, "start B|update B 0", 0.0f, 3},
          {1.5f, "sync B 4 0.5|update B 0.5", 0.0f, 2}}},
        {"cues without a current effect are consumed one per frame and call nothing",
         [](EffectLayer& l) { l.addSync(0, 0.25f); l.addSync(1, 0.5f); l.addSync(2, 0.75f); },
         {{1.0f, "", 0.0f, 2}, {1.0f, "", 0.0f, 1}, {1.0f, "", 0.0f, 0}, {1.0f, "", 1.0f, 0}}},
        {"events below 0 or already behind m_lastTime never fire",
         [](EffectLayer& l) { l.addSync(1, -0.5f); l.addSync(2, std::nanf("")); },
         {{0.0f, "", 0.0f, 2}, {5.0f, "", 5.0f, 2}}},
    };

    // Each scenario gets a fresh layer, but all share the registered effects and the global call
    // log.
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        EffectLayer layer("test");
        scenario.place(layer);
        for (size_t i = 0; i < scenario.frames.size(); ++i) {
            const Frame& expected = scenario.frames[i];
            SCOPED_TRACE("frame " + std::to_string(i) + " at " + Number(expected.now));
            EXPECT_EQ(frame(layer, expected.now), expected.calls);
            // An exact float comparison is fine here because every time in the scenarios is a
            // dyadic fraction.
            EXPECT_EQ(layer.getLastTime(), expected.lastTime);
            EXPECT_EQ(layer.getEvents().size(), expected.eventsLeft);
        }
    }
}

TEST_F(Timeline, EventsAddedBehindTheWindowAndAtItsLowerBound)
{
    EffectLayer layer("late");
    layer.addEffect("A", 0.0f, 99.0f);
    EXPECT_EQ(frame(layer, 0.0f), "start A|update A 0");
    EXPECT_EQ(frame(layer, 1.0f), "update A 1");
    ASSERT_EQ(layer.getLastTime(), 1.0f);
    // The cue at 0.5 lies behind m_lastTime 1.0 and never fires. The cue at 1.0 sits on the lower
    // bound, so it fires at 2.0 with A's time 2.
    layer.addSync(5, 0.5f);
    layer.addSync(6, 1.0f);
    EXPECT_EQ(frame(layer, 2.0f), "sync A 6 2|update A 2");
    EXPECT_EQ(frame(layer, 3.0f), "update A 3");
    EXPECT_EQ(layer.getEvents().size(), 2u);  // the stop at 99 and the cue at 0.5
}

TEST_F(Timeline, UpdateReadsThePositionAgainAndAnInactiveLayerStillFires)
{
    EffectLayer layer("reads");
    layer.addEffect("A", 1.0f, 99.0f);
    layer.addSync(3, 1.0f);
    // processEvents reads 1.0 and starts A there; updateEffect reads again and gets 1.125, so A
    // updates with 0.125.
    g_positions = {1.0f, 1.125f};
    layer.processEvents();
    layer.updateEffect();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"start A", "update A 0.125"}));

    layer.setActive(false);
    EXPECT_FALSE(layer.isActive());
    // An inactive layer still fires events, passing 1 since A started, but calls no update. Once
    // it is active again, the update at 4.0 shows the start time of 1.0 was kept.
    EXPECT_EQ(frame(layer, 2.0f), "sync A 3 1");
    EXPECT_EQ(frame(layer, 3.0f), "");
    layer.setActive(true);
    EXPECT_EQ(frame(layer, 4.0f), "update A 3");
}

TEST_F(Timeline, UnregisteredEffectThrowsAndAddsNothing)
{
    EffectLayer layer("unregistered");
    layer.addSync(1, 1.0f);
    // The lookup fails before anything is added, so the layer still holds only its one cue
    // afterwards.
    try {
        layer.addEffect("Nobody", 0.0f, 1.0f);
        FAIL() << "expected the enforcement";
    } catch (const GeneralException& e) {
        EXPECT_EQ(std::string(e.what()), "Enforcement 'effect' failed with message 'Unregistered effect' in "
                                         "file 'Main/VDS_EffectLayer.cpp'");
    }
    EXPECT_EQ(layer.getEvents().size(), 1u);
    EXPECT_EQ(layer.getName(), std::string("unregistered"));
}

TEST(IsBetween, BoundsAreInclusiveAndUnorderedIsFalse)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float x, low, high;
        bool expected;
    };
    // Both ends are inclusive; reversed bounds hold no value; any NaN makes the comparison false.
    for (const Case& c : {Case{1, 1, 2, true}, Case{2, 1, 2, true}, Case{1.5f, 1, 2, true},
                          Case{0.999f, 1, 2, false}, Case{2.001f, 1, 2, false}, Case{1, 2, 1, false},
                          Case{nan, 0, 1, false}, Case{0.5f, nan, 1, false}, Case{0.5f, 0, nan, false}})
        EXPECT_EQ(IsBetween(c.x, c.low, c.high), c.expected) << c.x << " in " << c.low << ".." << c.high;
}

TEST_F(Timeline, PlayerRegistryAndLayerOrder)
{
    Player& player = Player::getInstance();
    g_positions = {0.0f};
    // With no layers the update reads the position but calls no effect.
    player.update();  // no layers yet
    EXPECT_TRUE(g_calls.empty());

    // Registering calls init at once, so "init A" appears even though the name is already taken.
    player.registerEffect(&g_secondA);
    EXPECT_EQ(g_calls, std::vector<std::string>{"init A"});
    EXPECT_EQ(player.getEffect("A"), &g_a) << "a name registered twice finds the first";
    EXPECT_EQ(player.getEffect("B"), &g_b);
    EXPECT_EQ(player.getEffect("C"), nullptr);

    ThrowingInit throwing;
    // When init throws, registerEffect passes the exception on and the effect is not added.
    EXPECT_THROW(player.registerEffect(&throwing), GeneralException);
    EXPECT_EQ(player.getEffect("ThrowingInit"), nullptr) << "a failed init leaves it unregistered";

    // The singleton keeps these layers after the test ends; their lookups go by name.
    EffectLayer* back = player.addLayer("back");
    EffectLayer* front = player.addLayer("front");
    EXPECT_EQ(player.getLayer("front"), front);
    EXPECT_EQ(player.getLayer("back"), back);
    EXPECT_EQ(player.getLayer("side"), nullptr);
    back->addEffect("B", 0.0f, 1.0f);
    front->addEffect("A", 0.0f, 1.0f);
    g_calls.clear();
    g_positions = {0.5f};
    // getTime reads the position source once, taking the 0.5 queued above.
    EXPECT_EQ(player.getTime(), 0.5f);
    player.update();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"start B", "update B 0", "start A", "update A 0"}))
        << "each layer fires and draws before the next, in order of creation";
}

namespace {

// Wraps the event's attributes in an EVENT element, and writeDocument sends the text to the
// stream.
std::string WrittenEvent(const Event& event)
{
    std::ostringstream out;
    Serializer serializer(out);
    serializer.beginElement("EVENT");
    event.write(serializer);
    serializer.endElement();
    serializer.writeDocument();
    return out.str();
}

// Reads into a copy of into, so an attribute missing from the text keeps the value that into
// already had.
Event ReadEvent(const std::string& text, Event into)
{
    std::istringstream in(text);
    Deserializer deserializer(in);
    EXPECT_TRUE(deserializer.beginElement("EVENT"));
    into.read(deserializer);
    return into;
}

}

TEST_F(Timeline, EventsSurviveWritingAndReadingBack)
{
    // Every field differs from the written events, so a field that fails to round-trip shows up as
    // a mismatch.
    const Event blank(StopEffect, -1.0f, &g_b, 99);
    for (const Event& event : {Event(StartEffect, 54.479f, &g_a, 0), Event(StopEffect, 26.999f, &g_b, 0),
                               Event(Sync, 81.733f, nullptr, 0), Event(Sync, 0.03f, nullptr, 8),
                               Event(Sync, 135.133f, nullptr, 255)}) {
        const std::string text = WrittenEvent(event);
        SCOPED_TRACE(text);
        const Event back = ReadEvent(text, blank);
        EXPECT_EQ(back.getType(), event.getType());
        EXPECT_EQ(back.getTime(), event.getTime());
        EXPECT_EQ(back.getEffect(), event.getEffect());
        EXPECT_EQ(back.getSyncParam(), event.getSyncParam());
        // SYNCPARAM is written only for Sync events, including code 0, and is left out for start
        // and stop events.
        if (event.getType() == Sync)
            EXPECT_NE(text.find("SYNCPARAM=\"" + std::to_string(event.getSyncParam()) + "\""), std::string::npos);
        else
            EXPECT_EQ(text.find("SYNCPARAM"), std::string::npos);
    }
    // Times print in their shortest form, so 1.5 is written as "1.5" and the effect is written by
    // its name.
    EXPECT_NE(WrittenEvent(Event(StartEffect, 1.5f, &g_a, 0)).find("EVENT=\"StartEffect\" TIME=\"1.5\" EFFECT=\"A\""),
              std::string::npos);
}

TEST_F(Timeline, ReadingUnknownNamesKeepsTheTypeAndDropsTheEffect)
{
    const Event before(StopEffect, 3.0f, &g_a, 4);
    // "Pause" is not a known type, so StopEffect from before is kept. The unknown effect name
    // gives no effect, and with no SYNCPARAM the code becomes 0 rather than the 4 from before.
    const Event read = ReadEvent("<EVENT EVENT=\"Pause\" TIME=\"7.5\" EFFECT=\"Nobody\"/>\n", before);
    EXPECT_EQ(read.getType(), StopEffect);
    EXPECT_EQ(read.getTime(), 7.5f);
    EXPECT_EQ(read.getEffect(), nullptr);
    EXPECT_EQ(read.getSyncParam(), 0) << "no SYNCPARAM: code 0";

    // With no TIME attribute the time stays 3.0. The code 300 does not fit in a byte, so the
    // earlier 4 is kept.
    const Event sync = ReadEvent("<EVENT EVENT=\"Sync\" SYNCPARAM=\"300\"/>\n", before);
    EXPECT_EQ(sync.getType(), Sync);
    EXPECT_EQ(sync.getTime(), 3.0f);
    EXPECT_EQ(sync.getEffect(), nullptr);
    EXPECT_EQ(sync.getSyncParam(), 4) << "a code beyond 255 is not taken";
}
