#pragma once

#include "platform/services/Clock.h"

namespace qv {

// Test double of the clock: stands still until set or advanced.
class ManualClock : public Clock {
  public:
    explicit ManualClock(std::int64_t utcTicks = kUnixEpochTicks, std::int64_t localOffsetTicks = 0);

    std::int64_t NowUtcTicks() const override { return utcTicks_; }
    std::int64_t LocalOffsetTicks() const override { return localOffsetTicks_; }

    void SetUtcTicks(std::int64_t ticks) { utcTicks_ = ticks; }
    void SetLocalOffsetTicks(std::int64_t ticks) { localOffsetTicks_ = ticks; }
    void AdvanceTicks(std::int64_t ticks) { utcTicks_ += ticks; }
    // Rounds to the nearest tick.
    void AdvanceSeconds(double seconds);

  private:
    std::int64_t utcTicks_;
    std::int64_t localOffsetTicks_;
};

}  // namespace qv
