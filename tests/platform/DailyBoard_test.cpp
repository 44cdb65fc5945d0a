// The daily run's shared rules: the UTC date of a moment, which texts are dates, one seed a date.
#include "platform/services/DailyBoard.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/services/Clock.h"

namespace qv {
namespace {

// Unix seconds count from 1970, so the epoch's own tick count is added. A negative argument gives
// a moment before 1970.
std::int64_t TicksAt(std::int64_t unixSeconds) {
    return Clock::kUnixEpochTicks + unixSeconds * Clock::kTicksPerSecond;
}

TEST(DailyBoard, TheDateIsTheUtcDayOfTheMoment) {
    struct Case {
        std::int64_t unixSeconds;
        const char* date;
    };
    // Several cases sit on a day's edge: 1767225599 and 1767225600 are one second apart but fall
    // in different years. The -1 case needs rounding down, since rounding toward zero would give
    // 1970-01-01.
    const Case cases[] = {
        {0, "1970-01-01"},          {-1, "1969-12-31"},         {951782400, "2000-02-29"},
        {1767225600, "2026-01-01"}, {1767225599, "2025-12-31"}, {1798761599, "2026-12-31"},
        {1709208000, "2024-02-29"}, {4102444800, "2100-01-01"},
    };
    for (const Case& c : cases) EXPECT_EQ(daily::UtcDate(TicksAt(c.unixSeconds)), c.date) << c.unixSeconds;
}

TEST(DailyBoard, OnlyRealCalendarDatesAreDates) {
    for (const char* good : {"2026-01-01", "2028-02-29", "2000-02-29", "2027-12-31", "9999-12-31"})
        EXPECT_TRUE(daily::IsDate(good)) << good;
    // Widths and separators are strict, and 1999-12-31 is refused although the calendar has it.
    // 2100 is no leap year, while 2000 is.
    for (const char* bad :
         {"2027-02-29", "2100-02-29", "2027-04-31", "2027-13-01", "2027-00-10", "2027-01-00", "2027-1-02",
          "27-01-02", "2027/01/02", "2027-01-02 ", "1999-12-31", "", "daily"})
        EXPECT_FALSE(daily::IsDate(bad)) << '"' << bad << '"';
}

TEST(DailyBoard, EveryDateHasASeedOfItsOwnThatNeverChanges) {
    std::set<std::uint64_t> seeds;
    // Covers 1098 days in a row, from 2026-01-01 to 2029-01-02, so the set reaches full size only
    // if no two dates share a seed.
    for (std::int64_t day = 0; day < 3 * 366; ++day) {
        const std::string date = daily::UtcDate(TicksAt(1767225600 + day * 86400));
        EXPECT_EQ(daily::SeedFor(date), daily::SeedFor(std::string(date))) << date;
        seeds.insert(daily::SeedFor(date));
    }
    EXPECT_EQ(seeds.size(), 3u * 366u);
}

TEST(DailyBoard, ABoardNamesItsDate) {
    EXPECT_EQ(daily::BoardId("2027-01-02"), "daily-2027-01-02");
    EXPECT_EQ(daily::DateOfBoard(daily::BoardId("2027-01-02")), "2027-01-02");
    // The prefix must open the id and a real date must follow it, otherwise the result is empty.
    for (const char* other : {"quorvid_best_distance", "daily-", "daily-2027-02-30", "xdaily-2027-01-02", ""})
        EXPECT_EQ(daily::DateOfBoard(other), "") << other;
}

}  // namespace
}  // namespace qv
