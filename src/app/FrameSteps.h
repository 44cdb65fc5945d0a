#pragma once
// Turns the times of the screen's frames into fixed game steps, so the game runs at the same speed
// whatever the screen's rate: a 120 Hz screen steps every other frame, a 30 Hz one twice a frame.
// Time left over waits for the next frame; a long gap (a stall, a page that was hidden) is cut to
// a few steps, so the game slows down for a moment instead of racing to catch up.
#include <algorithm>

namespace qv {

class FrameSteps {
  public:
    // Steps at most this many times a frame: below 15 frames a second the game runs slower.
    static constexpr int kMostStepsPerFrame = 4;

    explicit FrameSteps(double stepSeconds) : step_(stepSeconds) {}

    // The steps due at a frame shown at NOW (seconds, any origin). The first frame after a
    // Restart steps once.
    int StepsAt(double now) {
        if (!started_) {
            started_ = true;
            last_ = now;
            owed_ = 0;
            return 1;
        }
        const double elapsed = std::clamp(now - last_, 0.0, kMostStepsPerFrame * step_);
        last_ = now;
        owed_ += elapsed;
        // Frame times wobble around the screen's period; a step is taken a little early rather
        // than skipped, and the debt is paid back, so the long-run rate stays exact.
        const double early = step_ * 0.4;
        int steps = 0;
        while (owed_ >= step_ - early && steps < kMostStepsPerFrame) {
            owed_ -= step_;
            ++steps;
        }
        owed_ = std::max(owed_, -early);
        return steps;
    }
    // Forgets the time since the last frame (the page was hidden: no frames came).
    void Restart() { started_ = false; }

  private:
    double step_;
    double last_ = 0;
    double owed_ = 0;
    bool started_ = false;
};

}  // namespace qv
