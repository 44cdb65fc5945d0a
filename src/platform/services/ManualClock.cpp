/*
 * Moves the stored time by fractional seconds, rounded to whole ticks; a negative amount moves it
 * back.
 */
#include "platform/services/ManualClock.h"

#include <cmath>

namespace qv {

ManualClock::ManualClock(std::int64_t utcTicks, std::int64_t localOffsetTicks)
    : utcTicks_(utcTicks), localOffsetTicks_(localOffsetTicks) {}

void ManualClock::AdvanceSeconds(double seconds) {
    utcTicks_ += std::llround(seconds * static_cast<double>(kTicksPerSecond));
}

}  // namespace qv
