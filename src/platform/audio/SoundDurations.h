#pragma once
// How long each sound clip plays, so headless runs know when a sound has ended. The sound bank
// fills it from its clips; unknown clips last one second.
#include <map>
#include <string>

namespace qv {

class SoundDurations {
  public:
    static constexpr float kDefaultSeconds = 1.0f;
    void Set(const std::string& clip, float seconds) { seconds_[clip] = seconds; }
    float Of(const std::string& clip) const {
        auto it = seconds_.find(clip);
        return it == seconds_.end() ? kDefaultSeconds : it->second;
    }
    bool Has(const std::string& clip) const { return seconds_.count(clip) != 0; }

  private:
    std::map<std::string, float> seconds_;
};

}  // namespace qv
