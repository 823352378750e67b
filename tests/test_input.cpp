// Joysticks through the DirectInput stand-in, driven by an SDL virtual joystick.
#include "EngineTestAccess.h"
#include "ScratchEnvironment.h"
#include "ImageFixtures.h"
#include "V3D_InputManagerD3D.h"
#include "V3D_JoystickDeviceDX.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <vector>

using namespace Vantor3D;
using Fixtures::ReadFile;

namespace {

// This program's "log.txt" lives in a directory of its own.
const auto* const g_ownDirectory = ::testing::AddGlobalTestEnvironment(new ScratchEnvironment("v3d_input"));

// Collects everything the listener receives; tests read it directly after each update.
struct Received {
    std::vector<InputEvent> events;
    std::vector<float> deltas;
};

// Holds only a raw pointer to a Received, so that Received must still exist whenever the manager
// delivers input.
class RecordingListener : public InputListener {
public:
    explicit RecordingListener(Received* received) : m_received(received) {}
    void deleteSelf() override { delete this; }
    void onEvent(InputEvent& event) override { m_received->events.push_back(event); }
    void onTimeDelta(float seconds) override { m_received->deltas.push_back(seconds); }

private:
    Received* m_received;
};

class Joystick : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        // Three axes, eight buttons and one hat; the enumeration test expects exactly these counts
        // back.
        m_index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 3, 8, 1);
        ASSERT_GE(m_index, 0) << SDL_GetError();
        m_stick = SDL_JoystickOpen(m_index);
        ASSERT_NE(m_stick, nullptr);
        // Every axis starts at the centre, so the rest position the manager records is known.
        setAxis(0, 0);
        setAxis(1, 0);
        setAxis(2, 0);
    }
    void TearDown() override
    {
        if (m_stick)
            SDL_JoystickClose(m_stick);
        // Tests that detach the joystick themselves set m_index to -1, so it is detached only
        // once.
        if (m_index >= 0 && SDL_JoystickIsVirtual(m_index))
            SDL_JoystickDetachVirtual(m_index);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }

    void setAxis(int axis, Sint16 value) { SDL_JoystickSetVirtualAxis(m_stick, axis, value); }
    void setButton(int button, bool down) { SDL_JoystickSetVirtualButton(m_stick, button, down ? 1 : 0); }

    // A manager with a listener, its joysticks enumerated and their rest position taken.
    InputManagerD3D& manager()
    {
        // A fresh manager on each call; the old one, if any, is destroyed by reset.
        m_manager.reset(new InputManagerD3D());
        m_manager->enumerateDevices();
        m_manager->setListener(Ptr<InputListener>(new RecordingListener(&m_received)));
        // The first update records the rest state; clearing m_received afterwards leaves tests
        // seeing only the changes they make.
        m_manager->update(0);
        m_received = Received();
        return *m_manager;
    }

    // Constructed with the fixture, before SetUp, so the engine and its log exist before any
    // manager is made.
    TestEngine m_engine;
    int m_index = -1;
    SDL_Joystick* m_stick = nullptr;
    std::unique_ptr<InputManagerD3D> m_manager;
    Received m_received;
};

void ExpectEvent(const InputEvent& event, int type, int index)
{
    EXPECT_EQ(event.type, type);
    EXPECT_EQ(event.index, index);
}

}

TEST(JoystickAxis, NormalisesTheDefaultRange)
{
    // Values from 0 to 65535 are centred on 32768 and divided by 32768: 0 gives -1, 32768 gives 0
    // and 65535 gives 32767/32768, about 0.99997.
    EXPECT_FLOAT_EQ(NormalizeJoystickAxis(32768), 0.0f);
    EXPECT_FLOAT_EQ(NormalizeJoystickAxis(0), -1.0f);
    EXPECT_NEAR(NormalizeJoystickAxis(65535), 0.99997f, 1e-5f);
}

TEST_F(Joystick, EnumerationFindsTheJoystickWithItsCapabilities)
{
    InputManagerD3D& input = manager();
    ASSERT_EQ(input.getJoysticks().size(), 1u);
    const InputDeviceBase* joystick = input.getJoysticks().front();
    EXPECT_EQ(joystick->getNumAxes(), 3);
    EXPECT_EQ(joystick->getNumButtons(), 8);
    EXPECT_EQ(joystick->getNumPOVs(), 1);
    EXPECT_TRUE(joystick->isActive());
    EXPECT_NE(ReadFile("log.txt").find("[CORE] Found joystick device: " + joystick->getName()), std::string::npos);
}

TEST_F(Joystick, AxisAndButtonChangesBecomeEventsAndNoChangeGivesNone)
{
    InputManagerD3D& input = manager();

    input.update(1.0f);
    EXPECT_TRUE(m_received.events.empty()) << "nothing moved";

    // SDL axes are signed, so 16384 is 32768 above the minimum; that equals 49152 unsigned, which
    // normalises to (49152-32768)/32768 = 0.5.
    setAxis(2, 16384);
    input.update(2.0f);
    ASSERT_EQ(m_received.events.size(), 1u);
    ExpectEvent(m_received.events[0], INPUTEVENT_JOYMOVE, 2);
    EXPECT_NEAR(m_received.events[0].value, 0.5f, 1e-4f);

    m_received.events.clear();
    setButton(3, true);
    input.update(3.0f);
    ASSERT_EQ(m_received.events.size(), 1u);
    ExpectEvent(m_received.events[0], INPUTEVENT_JOYDOWN, 3);

    m_received.events.clear();
    setButton(3, false);
    setAxis(0, -32768);
    input.update(4.0f);
    // Both changes happen before one update; axis events are delivered before button events.
    ASSERT_EQ(m_received.events.size(), 2u) << "axes come before buttons";
    ExpectEvent(m_received.events[0], INPUTEVENT_JOYMOVE, 0);
    EXPECT_FLOAT_EQ(m_received.events[0].value, -1.0f);
    ExpectEvent(m_received.events[1], INPUTEVENT_JOYUP, 3);

    m_received.events.clear();
    input.update(5.0f);
    // Without new changes, a later update delivers nothing, so events are not kept and repeated.
    EXPECT_TRUE(m_received.events.empty()) << "the event list is emptied by every update";
}

TEST_F(Joystick, TimeDeltasStartWithTheSecondDelivery)
{
    InputManagerD3D input;
    input.enumerateDevices();
    input.setListener(Ptr<InputListener>(new RecordingListener(&m_received)));
    // update takes an absolute time; the first call only records it, so no delta is delivered yet.
    input.update(0.5f);
    EXPECT_TRUE(m_received.deltas.empty());
    input.update(0.75f);
    input.update(1.25f);
    ASSERT_EQ(m_received.deltas.size(), 2u);
    // The deltas are differences from the previous call: 0.75-0.5 = 0.25 and 1.25-0.75 = 0.5.
    EXPECT_FLOAT_EQ(m_received.deltas[0], 0.25f);
    EXPECT_FLOAT_EQ(m_received.deltas[1], 0.5f);
}

TEST_F(Joystick, AJoystickThatGoesAwayIsLoggedOnceAndSkipped)
{
    InputManagerD3D& input = manager();
    SDL_JoystickClose(m_stick);
    m_stick = nullptr;
    // m_stick and m_index are cleared so TearDown does not close or detach the joystick a second
    // time.
    ASSERT_EQ(SDL_JoystickDetachVirtual(m_index), 0);
    m_index = -1;

    EXPECT_NO_THROW(input.update(1.0f));
    EXPECT_NO_THROW(input.update(2.0f));
    EXPECT_TRUE(m_received.events.empty());
    const std::string log = ReadFile("log.txt");
    const size_t first = log.find("[ERROR] Joystick");
    ASSERT_NE(first, std::string::npos) << log;
    // Searching again from just past the first match must find nothing, so the error is logged
    // only once.
    EXPECT_EQ(log.find("[ERROR] Joystick", first + 1), std::string::npos) << "logged once, then left out";
}

TEST(NoJoystick, ManagerHasNoDevicesAndUpdatesDoNothing)
{
    TestEngine engine;
    InputManagerD3D input;
    // Any real joystick would be enumerated and break the empty-list expectation.
    if (SDL_NumJoysticks() > 0)
        GTEST_SKIP() << "this machine has a joystick attached";
    input.enumerateDevices();
    EXPECT_TRUE(input.getJoysticks().empty());
    EXPECT_NO_THROW(input.update(1.0f));
}
