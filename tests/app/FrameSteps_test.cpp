// The browser's frame loop turns the screen's frame times into fixed steps: the game keeps its
// speed at any screen rate, wobbling frame times neither skip nor double steps, and a long gap is
// cut short instead of raced through.
#include "app/FrameSteps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace qv {
namespace {

constexpr double kStep = 1.0 / 60.0;

// Steps taken over SECONDS of frames every `period` seconds, each frame off by up to `wobble`.
std::vector<int> Play(double period, double seconds, double wobble = 0) {
    FrameSteps steps(kStep);
    std::vector<int> taken;
    const int frames = static_cast<int>(std::lround(seconds / period));
    for (int i = 0; i <= frames; ++i) {
        // A fixed pattern of early and late frames.
        const double off = wobble * ((i * 7919) % 5 - 2) / 2.0;
        taken.push_back(steps.StepsAt(i * period + off));
    }
    return taken;
}

int Sum(const std::vector<int>& v) {
    int s = 0;
    for (int x : v) s += x;
    return s;
}

TEST(FrameSteps, GameSpeedDoesNotFollowTheScreenRate) {
    struct Case {
        const char* screen;
        double hz;
        double wobble;
    };
    const Case cases[] = {
        {"60 Hz", 60, 0},
        {"60 Hz, 2 ms wobble", 60, 0.002},
        {"59.94 Hz", 59.94, 0},
        {"53.6 fps", 53.6, 0},
        {"90 Hz", 90, 0},
        {"120 Hz", 120, 0.001},
        {"144 Hz", 144, 0},
        {"30 Hz", 30, 0},
        {"uncapped, 1000 fps", 1000, 0},
        {"20 fps", 20, 0.003},
    };
    for (const Case& c : cases) {
        const double seconds = 10;
        const int taken = Sum(Play(1 / c.hz, seconds, c.wobble));
        // Ten seconds of frames are ten seconds of game, give or take the first frame's step.
        EXPECT_NEAR(taken, seconds * 60, 2) << c.screen;
    }
}

TEST(FrameSteps, A60HzScreenStepsOncePerFrameThoughItsFramesWobble) {
    const std::vector<int> taken = Play(1 / 60.0, 5, 0.002);
    for (std::size_t i = 0; i < taken.size(); ++i) ASSERT_EQ(taken[i], 1) << "frame " << i;
    // And a 120 Hz screen steps every other frame, never twice in one.
    const std::vector<int> fast = Play(1 / 120.0, 5, 0.0005);
    for (std::size_t i = 1; i < fast.size(); ++i) ASSERT_LE(fast[i], 1) << "frame " << i;
}

TEST(FrameSteps, ALongGapIsCutToAFewSteps) {
    FrameSteps steps(kStep);
    EXPECT_EQ(steps.StepsAt(100.0), 1);
    EXPECT_EQ(steps.StepsAt(100.0 + kStep), 1);
    // A two-second stall: a few steps, not 120; and the frames after it are ordinary again.
    EXPECT_EQ(steps.StepsAt(102.0), FrameSteps::kMostStepsPerFrame);
    EXPECT_EQ(steps.StepsAt(102.0 + kStep), 1);
    // Below 15 frames a second the game slows down instead of stepping ever more per frame.
    EXPECT_EQ(steps.StepsAt(102.0 + kStep + 0.2), FrameSteps::kMostStepsPerFrame);
    // A clock going back (a new origin) steps nothing and breaks nothing.
    EXPECT_EQ(steps.StepsAt(50.0), 0);
    EXPECT_EQ(steps.StepsAt(50.0 + kStep), 1);
    // After a restart (the page was hidden) the first frame steps once, however long it was away.
    steps.Restart();
    EXPECT_EQ(steps.StepsAt(900.0), 1);
    EXPECT_EQ(steps.StepsAt(900.0 + kStep), 1);
}

}  // namespace
}  // namespace qv
