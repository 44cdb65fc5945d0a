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
    void Clear() { lines_.clear(); taken_ = 0; }
    bool Contains(const std::string& line) const;
    void SetEcho(bool echo) { echo_ = echo; }
    // Also hands every line to `sink` (the program's log file); empty for none.
    void SetSink(std::function<void(const std::string&)> sink) { sink_ = std::move(sink); }

private:
    std::vector<std::string> lines_;
    std::size_t taken_ = 0;
    bool echo_ = false;
    std::function<void(const std::string&)> sink_;
};

}  // namespace qv
