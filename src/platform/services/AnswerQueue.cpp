/*
 * Counts pumps as frames and, at each pump, runs the answers that have come due in posting order.
 */
#include "platform/services/AnswerQueue.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace qv {

void AnswerQueue::Attach(Engine& engine) {
    engine.AddPhaseHook(Phase::Input, [this] { Pump(); });
}

void AnswerQueue::Post(int framesLater, std::function<void()> answer) {
    queue_.push_back({pumps_ + static_cast<uint64_t>(std::max(framesLater, 1)), std::move(answer)});
}

void AnswerQueue::Pump() {
    ++pumps_;
    // Answers are moved out before any runs, since one that posts would change queue_ during the
    // walk.
    std::vector<std::function<void()>> due;
    for (auto it = queue_.begin(); it != queue_.end();) {
        if (it->due <= pumps_) {
            due.push_back(std::move(it->answer));
            it = queue_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& answer : due) answer();
}

}  // namespace qv
