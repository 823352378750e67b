// The performance-counter timer, on a counter the test drives.
#include "V3D_TimerWin32.h"
#include "windows.h"

#include <gtest/gtest.h>

using namespace Vantor3D;

namespace {

class Timer : public ::testing::Test {
protected:
    Timer()
    {
        // The lambda reads m_ticks on each call, so advance() moves the timer's counter without
        // touching the timer itself.
        SetCounterSource([this] { return m_ticks; });
    }
    // Clearing the source keeps later code from calling a lambda bound to a destroyed fixture.
    ~Timer() override { SetCounterSource(nullptr); }

    // One second is 1e9 ticks here, and the expectations below read time at that rate.
    void advance(double seconds) { m_ticks += LONGLONG(seconds * 1e9); }

    // A nonzero start tick shows that time is measured from the tick at construction, not from
    // zero.
    LONGLONG m_ticks = 5000000000LL;
};

}

TEST_F(Timer, CountsFromConstructionWhileRunning)
{
    TimerWin32 timer;
    EXPECT_FLOAT_EQ(timer.getTime(), 0.0f);
    EXPECT_FALSE(timer.isRunning());

    advance(1.0);
    timer.update();
    EXPECT_FLOAT_EQ(timer.getTime(), 0.0f) << "a stopped timer does not update";

    timer.start();
    timer.update();
    EXPECT_NEAR(timer.getTime(), 1.0f, 1e-6f) << "counts from construction, not from start";
    advance(0.5);
    timer.update();
    EXPECT_NEAR(timer.getTime(), 1.5f, 1e-6f);

    timer.stop();
    advance(2.0);
    timer.update();
    EXPECT_NEAR(timer.getTime(), 1.5f, 1e-6f);
}

TEST_F(Timer, ResetClearsTheTimeButNotTheStart)
{
    TimerWin32 timer;
    timer.start();
    advance(3.0);
    timer.update();
    timer.reset();
    EXPECT_FLOAT_EQ(timer.getTime(), 0.0f);
    advance(1.0);
    timer.update();
    // reset cleared the shown time but kept the construction tick, so 3 + 1 seconds reads 4.
    EXPECT_NEAR(timer.getTime(), 4.0f, 1e-6f);
}
