#pragma once

namespace qv {

// Registers every component type of the game (one line per type, in subsystem order).
void RegisterGameTypes();

}  // namespace qv
