#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace qv {

// The debug log: one plain line per message, no levels. Tests read it back.
class Log {
  public:
    void Write(std::string line);
    const std::vector<std::string>& Lines() const { return lines_; }
    // Lines written since the previous call of TakeNew().
    std::vector<std::string> TakeNew();
    void Clear() {
        lines_.clear();
        taken_ = 0;
    }
    bool Contains(const std::string& line) const;
    void SetEcho(bool echo) { echo_ = echo; }
    // Lines kept in memory: at the limit the older half goes (0 keeps none). The echo and the sink
    // still see every line. Tests read the lines back, so the default is far above any test;
    // players that read none keep few, so a long sitting does not grow.
    void SetMemoryLimit(std::size_t lines);
    std::size_t memoryLimit() const { return limit_; }
    static constexpr std::size_t kDefaultMemoryLimit = 100000;
    // Also hands every line to `sink` (the program's log file); empty for none.
    void SetSink(std::function<void(const std::string&)> sink) { sink_ = std::move(sink); }

  private:
    void Drop(std::size_t oldest);

    std::vector<std::string> lines_;
    std::size_t taken_ = 0;
    std::size_t limit_ = kDefaultMemoryLimit;
    bool echo_ = false;
    std::function<void(const std::string&)> sink_;
};

}  // namespace qv
