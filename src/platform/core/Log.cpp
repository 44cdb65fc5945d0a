/*
 * Passes each line to stderr and the sink if they are set, then keeps it in a bounded list that is
 * trimmed from the front.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace qv {

void Log::Write(std::string line) {
    if (echo_) std::fprintf(stderr, "%s\n", line.c_str());
    if (sink_) sink_(line);
    if (limit_ == 0) return;
    // Dropping half at once keeps the costly front erase rare: with a limit of 100, the 101st line
    // removes 50 and leaves 51.
    if (lines_.size() >= limit_) Drop(lines_.size() - limit_ / 2);
    lines_.push_back(std::move(line));
}

void Log::SetMemoryLimit(std::size_t lines) {
    limit_ = lines;
    if (lines_.size() > limit_) Drop(lines_.size() - limit_);
}

void Log::Drop(std::size_t oldest) {
    lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(oldest));
    // The read mark moves with the lines; unread lines that were dropped are skipped.
    taken_ = taken_ > oldest ? taken_ - oldest : 0;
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
