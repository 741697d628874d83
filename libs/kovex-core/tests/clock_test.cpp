// The driven clock of tests: wall time and monotonic time move only when told to.
#include <kovex/core/clock.h>

#include <gtest/gtest.h>

#include <chrono>

using namespace kovex::core;
using namespace std::chrono_literals;

// Checks that a ManualClock keeps wall time and monotonic time apart: advance moves both, setting
// the wall time moves one. Alarms run inside the advance that reaches their deadline, on the
// calling thread, so a plain counter is enough to observe them. The system clock is one shared
// object that refuses alarms.
TEST(ManualClock, StartsAtTheGivenWallTime)
{
    ManualClock clock(1'710'509'405'000);
    EXPECT_EQ(clock.wall_ms(), 1'710'509'405'000);
    EXPECT_EQ(clock.now().time_since_epoch(), 1'710'509'405'000ms);
    EXPECT_EQ(clock.monotonic().time_since_epoch(), 0ns);
    EXPECT_EQ(ManualClock().wall_ms(), 0);
}

TEST(ManualClock, AdvanceMovesBothClocks)
{
    ManualClock clock(1000);
    auto start = clock.monotonic();
    clock.advance(250ms);
    EXPECT_EQ(clock.wall_ms(), 1250);
    EXPECT_EQ(clock.monotonic() - start, 250ms);
    // Parts of a millisecond are kept though wall_ms does not show them: 250.999ms after 1000
    // still reads 1250, and one more microsecond makes it 1251.
    clock.advance(999us);
    EXPECT_EQ(clock.wall_ms(), 1250);
    clock.advance(1us);
    EXPECT_EQ(clock.wall_ms(), 1251);
    EXPECT_EQ(clock.monotonic() - start, 251ms);
}

TEST(ManualClock, SettingWallTimeLeavesMonotonicTimeAlone)
{
    ManualClock clock(5000);
    clock.advance(10ms);
    auto before = clock.monotonic();
    clock.set_wall_ms(2000);
    EXPECT_EQ(clock.wall_ms(), 2000);
    EXPECT_EQ(clock.monotonic(), before);
    // A wall time before the epoch is valid and keeps its sign.
    clock.set_wall_ms(-1500);
    EXPECT_EQ(clock.wall_ms(), -1500);
}

TEST(SystemClock, IsOneSharedInstance)
{
    EXPECT_EQ(&system_clock(), &system_clock());
}

TEST(ManualClock, AnAlarmIsCalledOnceByTheMoveThatReachesItsDeadline)
{
    ManualClock clock;
    int calls = 0;
    // The returned alarm must be held, since it is withdrawn when it is destroyed.
    auto const alarm = clock.set_alarm(clock.monotonic() + 400ms, [&] { ++calls; });
    ASSERT_TRUE(alarm);
    clock.advance(399ms);
    EXPECT_EQ(calls, 0);
    clock.advance(1ms);
    EXPECT_EQ(calls, 1);
    clock.advance(1s);
    EXPECT_EQ(calls, 1);
}

TEST(ManualClock, AnAlarmThatWentIsNotCalled)
{
    ManualClock clock;
    int calls = 0;
    {
        auto const alarm = clock.set_alarm(clock.monotonic() + 10ms, [&] { ++calls; });
        // A zero wait just asks whether one alarm is set now.
        EXPECT_TRUE(clock.wait_for_alarms(1, 0s));
    }
    EXPECT_FALSE(clock.wait_for_alarms(1, 0s));
    clock.advance(1s);
    EXPECT_EQ(calls, 0);
}

TEST(SystemClock, SetsNoAlarmSinceItsWaitsEndInRealTime)
{
    // The result is empty even for a deadline that is already due.
    EXPECT_FALSE(system_clock().set_alarm(system_clock().monotonic(), [] {}));
}

TEST(ExpectClockDeathTest, GivesTheClockARecordHoldsAndStopsTheProgramNamingARecordWithout)
{
    ManualClock const clock;
    EXPECT_EQ(&expect_clock(&clock, "PrefsStore"), &clock);
    // The death test runs the call in a child process and matches its error output.
    EXPECT_DEATH(expect_clock(nullptr, "PrefsStore"), "no clock was given to PrefsStore");
}
