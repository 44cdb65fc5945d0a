#pragma once

namespace qv {

// Every component type the program knows by name: the game's and the engine's below them. The
// demo scene's components register on their own (app/DemoComponents.h). Safe to call more than once.
void RegisterAllTypes();

}  // namespace qv
