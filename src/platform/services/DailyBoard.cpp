/*
 * Derives everything about a day's run from its date text alone. UtcDate turns clock ticks into
 * that text, SeedFor hashes it into a seed, and BoardId and DateOfBoard convert between it and a
 * board id. IsDate decides which texts DateOfBoard accepts; SeedFor and BoardId take their input
 * unchecked.
 */
#include "platform/services/DailyBoard.h"

#include <cstdio>

#include "platform/services/Clock.h"

namespace qv::daily {

namespace {

constexpr std::string_view kBoardPrefix = "daily-";

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void CivilFromDays(std::int64_t z, int& y, unsigned& m, unsigned& d) {
    // Counting from 1 March of year 0 puts the leap day last in its year. Day 0 becomes 719468:
    // era 4, year 369 of it, day 306, which is 1 January 1970.
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2 ? 1 : 0));
}

bool Leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

std::string UtcDate(std::int64_t utcTicks) {
    const std::int64_t seconds = (utcTicks - Clock::kUnixEpochTicks) / Clock::kTicksPerSecond;
    std::int64_t days = seconds / 86400;
    // Division cuts toward zero, so without this step second -1 would land on day 0 instead of the
    // day before.
    if (seconds % 86400 < 0) --days;
    int y = 0;
    unsigned m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", y, m, d);
    return text;
}

bool IsDate(std::string_view date) {
    if (date.size() != 10 || date[4] != '-' || date[7] != '-') return false;
    // num does not check its characters, so the digits must be tested first.
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (date[i] < '0' || date[i] > '9') return false;
    auto num = [&](std::size_t at, std::size_t n) {
        int v = 0;
        for (std::size_t i = at; i < at + n; ++i) v = v * 10 + (date[i] - '0');
        return v;
    };
    const int y = num(0, 4), m = num(5, 2), d = num(8, 2);
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 2000 || m < 1 || m > 12 || d < 1) return false;
    return d <= kDays[m - 1] + (m == 2 && Leap(y) ? 1 : 0);
}

std::uint64_t SeedFor(std::string_view date) {
    // FNV-1a over a fixed prefix and the date, then a finalising mix so near dates differ widely.
    std::uint64_t h = 14695981039346656037ull;
    // Changing the prefix or the order of the parts would give each date another seed.
    for (std::string_view part : {std::string_view("quorvid-daily:"), date})
        for (unsigned char c : part) {
            h ^= c;
            h *= 1099511628211ull;
        }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

std::string BoardId(std::string_view date) { return std::string(kBoardPrefix) + std::string(date); }

std::string DateOfBoard(std::string_view boardId) {
    // An id shorter than the prefix simply compares unequal.
    if (boardId.substr(0, kBoardPrefix.size()) != kBoardPrefix) return "";
    const std::string_view date = boardId.substr(kBoardPrefix.size());
    return IsDate(date) ? std::string(date) : "";
}

}  // namespace qv::daily
