#pragma once

#include <chrono>
#include <functional>

#include "platform/services/Clock.h"

namespace qv {

// A clock that ignores changes to the device time while the program runs: it reads the wall
// clock once, when made, and from then on advances that reading by the monotonic clock. Setting
// the device clock back or forward during play changes nothing. Across restarts it re-anchors
// to the wall clock at the next start, so time moved while the game was closed does count
// (the game only clamps a negative difference to 0).
class DesktopClock : public Clock {
  public:
    using WallSource = std::function<std::chrono::system_clock::time_point()>;
    using SteadySource = std::function<std::chrono::steady_clock::time_point()>;

    DesktopClock();
    // For tests: the wall and monotonic readings come from the given sources.
    DesktopClock(WallSource wall, SteadySource steady);

    std::int64_t NowUtcTicks() const override;
    // The system's time-zone rule applied at NowUtcTicks().
    std::int64_t LocalOffsetTicks() const override;

    static std::int64_t TicksFromWall(std::chrono::system_clock::time_point wall);

  private:
    SteadySource steady_;
    std::int64_t anchorUtcTicks_;
    std::chrono::steady_clock::time_point anchorSteady_;
};

}  // namespace qv
