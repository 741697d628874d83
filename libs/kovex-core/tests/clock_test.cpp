// The driven clock of tests: wall time and monotonic time move only when told to.
#include <kovex/core/clock.h>

#include <gtest/gtest.h>

#include <chrono>

using namespace kovex::core;
using namespace std::chrono_literals;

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
    clock.set_wall_ms(-1500);
    EXPECT_EQ(clock.wall_ms(), -1500);
}

TEST(SystemClock, IsOneSharedInstance)
{
    EXPECT_EQ(&system_clock(), &system_clock());
}
