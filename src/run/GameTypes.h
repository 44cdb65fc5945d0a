#pragma once

namespace qv {

// Registers every component type of the game (one line per type, in subsystem order), and the
// engine's drawing, interface, audio and physics types below them.
void RegisterGameTypes();

}  // namespace qv
