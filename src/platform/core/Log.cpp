#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace qv {

void Log::Write(std::string line) {
    if (echo_) std::fprintf(stderr, "%s\n", line.c_str());
    if (sink_) sink_(line);
    // Keep memory bounded in very long runs; tests never come near this.
    if (lines_.size() >= 100000) {
        lines_.erase(lines_.begin(), lines_.begin() + 50000);
        taken_ = taken_ > 50000 ? taken_ - 50000 : 0;
    }
    lines_.push_back(std::move(line));
}

std::vector<std::string> Log::TakeNew() {
    std::vector<std::string> out(lines_.begin() + static_cast<std::ptrdiff_t>(taken_), lines_.end());
    taken_ = lines_.size();
    return out;
}

bool Log::Contains(const std::string& line) const {
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

}  // namespace qv
