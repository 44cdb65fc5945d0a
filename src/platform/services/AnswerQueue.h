#pragma once
// Answers of a platform service held back until a later frame, as a real service answers: queued
// by the call, run by Pump() at the input phase of the frame they are due in.
#include <cstdint>
#include <functional>
#include <vector>

namespace qv {

class Engine;

class AnswerQueue {
  public:
    // Pumps the queue at every frame's input phase of this engine.
    void Attach(Engine& engine);
    // Runs `answer` at the pump `framesLater` frames from now (1: the next frame).
    void Post(int framesLater, std::function<void()> answer);
    // Runs what is due; answers posted while it runs wait for a later pump.
    void Pump();
    std::size_t pending() const { return queue_.size(); }
    uint64_t pumps() const { return pumps_; }

  private:
    struct Entry {
        uint64_t due;
        std::function<void()> answer;
    };
    std::vector<Entry> queue_;
    uint64_t pumps_ = 0;
};

}  // namespace qv
