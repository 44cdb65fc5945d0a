#pragma once
// The daily run's shared rules, for the game and every game-services layer alike: one UTC date
// gives everyone the same seed, and the day's scores go to a board of their own.
#include <cstdint>
#include <string>
#include <string_view>

namespace qv::daily {

// "YYYY-MM-DD" of the UTC day that holds `utcTicks` (the clock's 100 ns ticks since year 1).
std::string UtcDate(std::int64_t utcTicks);
// A real calendar date written YYYY-MM-DD, years 2000 to 9999.
bool IsDate(std::string_view date);
// The world seed of a date's run: the same on every machine.
std::uint64_t SeedFor(std::string_view date);
// "daily-YYYY-MM-DD": the board of a date's run.
std::string BoardId(std::string_view date);
// The date of a daily board, or "" when `boardId` is not one.
std::string DateOfBoard(std::string_view boardId);

}  // namespace qv::daily
