#include "platform/desktop/DesktopClock.h"

#include <ctime>

namespace qv {

namespace {

using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, Clock::kTicksPerSecond>>;

}  // namespace

DesktopClock::DesktopClock()
    : DesktopClock([] { return std::chrono::system_clock::now(); },
                   [] { return std::chrono::steady_clock::now(); }) {}

DesktopClock::DesktopClock(WallSource wall, SteadySource steady) : steady_(std::move(steady)) {
    // Read the two as close together as possible; the anchor pairs them for the whole run.
    anchorSteady_ = steady_();
    anchorUtcTicks_ = TicksFromWall(wall());
}

std::int64_t DesktopClock::TicksFromWall(std::chrono::system_clock::time_point wall) {
    // system_clock counts from 1970-01-01 UTC; floor keeps instants before it consistent.
    return kUnixEpochTicks + std::chrono::floor<Ticks>(wall.time_since_epoch()).count();
}

std::int64_t DesktopClock::NowUtcTicks() const {
    return anchorUtcTicks_ + std::chrono::floor<Ticks>(steady_() - anchorSteady_).count();
}

std::int64_t DesktopClock::LocalOffsetTicks() const {
    const std::int64_t unixSeconds = (NowUtcTicks() - kUnixEpochTicks) / kTicksPerSecond;
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    ::tzset();  // picks up a time-zone change made while the game runs
    std::tm local{};
    if (::localtime_r(&t, &local) == nullptr) return 0;
    return static_cast<std::int64_t>(local.tm_gmtoff) * kTicksPerSecond;
}

}  // namespace qv
