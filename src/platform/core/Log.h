#pragma once
#include <cstddef>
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

private:
    std::vector<std::string> lines_;
    std::size_t taken_ = 0;
    bool echo_ = false;
};

}  // namespace qv
