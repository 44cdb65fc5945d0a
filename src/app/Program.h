#pragma once
// The whole program behind main(): options, the game, and the chosen mode (window, script, bot,
// replay, plain headless frames). Returns the exit code.
#include <iosfwd>
#include <string>
#include <vector>

namespace qv {

int RunProgram(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace qv
