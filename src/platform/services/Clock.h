#pragma once

#include <cstdint>

namespace qv {

// "Now" for the game's time bookkeeping, in the classic date-time ticks: 100 ns units since
// 0001-01-01 00:00:00 UTC. The local offset lets callers form a local date-time of the same instant.
class Clock {
  public:
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    // Ticks at 1970-01-01 00:00:00 UTC.
    static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

    virtual ~Clock() = default;
    virtual std::int64_t NowUtcTicks() const = 0;
    // Local time minus UTC at NowUtcTicks(), in ticks (e.g. +9 h for Seoul).
    virtual std::int64_t LocalOffsetTicks() const = 0;
};

}  // namespace qv
