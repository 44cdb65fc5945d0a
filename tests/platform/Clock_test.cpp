/*
 * Checks two clocks that report UTC time as 100 ns ticks. The desktop clock is driven first
 * through injected wall and steady time sources, then against the real ones, and its local offset
 * is read under several TZ values. The manual clock moves only through explicit calls. The time
 * zone fixture restores TZ because it is shared by the whole process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/desktop/DesktopClock.h"
#include "platform/services/ManualClock.h"

namespace qv {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

TEST(DesktopClock, TicksCountFromYearOne) {
    // 1234567 ns is 12345.67 ticks, so 12345 are added. Truncating -1 ns toward zero would wrongly
    // give the 1970 value.
    const struct {
        system_clock::time_point wall;
        std::int64_t ticks;
    } cases[] = {
        {system_clock::time_point{}, 621'355'968'000'000'000},
        {system_clock::time_point{946'684'800s}, 630'822'816'000'000'000},  // 2000-01-01 00:00:00 UTC
        {system_clock::time_point{946'684'800s + 1234567ns}, 630'822'816'000'012'345},
        {system_clock::time_point{-1ns}, 621'355'967'999'999'999},  // before 1970 rounds down too
    };
    for (const auto& c : cases) EXPECT_EQ(DesktopClock::TicksFromWall(c.wall), c.ticks);
}

// The device clock is read only once; later jumps of it change nothing, only the monotonic
// clock moves "now".
TEST(DesktopClock, IgnoresDeviceTimeChangesWhileRunning) {
    system_clock::time_point wall{946'684'800s};
    steady_clock::time_point steady{100s};
    // The lambdas capture by reference, so changing the locals below moves the clock's sources.
    DesktopClock clock([&] { return wall; }, [&] { return steady; });
    const std::int64_t start = 630'822'816'000'000'000;
    EXPECT_EQ(clock.NowUtcTicks(), start);

    steady += 5s;
    wall -= hours(24);
    EXPECT_EQ(clock.NowUtcTicks(), start + 5 * Clock::kTicksPerSecond);
    steady += 250ms;
    wall += hours(24 * 365);
    // 5 s + 250 ms = 5.25 s, or 52'500'000 ticks.
    EXPECT_EQ(clock.NowUtcTicks(), start + 52'500'000);
}

TEST(DesktopClock, StartsAtTheWallClockAndNeverGoesBack) {
    const std::int64_t before = DesktopClock::TicksFromWall(system_clock::now());
    DesktopClock clock;
    std::int64_t last = clock.NowUtcTicks();
    EXPECT_NEAR(static_cast<double>(last), static_cast<double>(before), 2.0 * Clock::kTicksPerSecond);
    for (int i = 0; i < 1000; ++i) {
        const std::int64_t now = clock.NowUtcTicks();
        // Equal readings are allowed, as two calls can fall within one tick.
        ASSERT_GE(now, last);
        last = now;
    }
}

class TimeZoneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
    }
    void TearDown() override {
        if (saved_) {
            ::setenv("TZ", saved_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    // Empty means TZ was unset, which TearDown restores differently from an empty string.
    std::optional<std::string> saved_;
};

// POSIX rule strings need no time-zone database, so this runs the same everywhere.
TEST_F(TimeZoneTest, LocalOffsetFollowsTheSystemZone) {
    // POSIX offsets count westward, so "KST-9" is nine hours ahead of UTC: +32400 s.
    const struct {
        const char* tz;
        std::int64_t offsetSeconds;
    } cases[] = {{"UTC0", 0}, {"KST-9", 9 * 3600}, {"EST5", -5 * 3600}, {"IST-5:30", 5 * 3600 + 1800}};
    // One clock serves all the zones, so an offset cached at construction would fail here.
    DesktopClock clock;
    for (const auto& c : cases) {
        ::setenv("TZ", c.tz, 1);
        EXPECT_EQ(clock.LocalOffsetTicks(), c.offsetSeconds * Clock::kTicksPerSecond) << c.tz;
    }
}

TEST(ManualClock, StandsStillUntilMoved) {
    ManualClock clock(630'822'816'000'000'000, 9 * 3600 * Clock::kTicksPerSecond);
    EXPECT_EQ(clock.NowUtcTicks(), 630'822'816'000'000'000);
    clock.AdvanceSeconds(1.5);
    clock.AdvanceTicks(-3);
    // 1.5 s adds 15'000'000 ticks, then 3 are taken off.
    EXPECT_EQ(clock.NowUtcTicks(), 630'822'816'014'999'997);
    clock.SetUtcTicks(5);
    clock.SetLocalOffsetTicks(0);
    EXPECT_EQ(clock.NowUtcTicks(), 5);
    EXPECT_EQ(clock.LocalOffsetTicks(), 0);
}

}  // namespace
}  // namespace qv
