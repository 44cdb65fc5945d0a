#pragma once

namespace qv {

// Every component type the program knows by name, through each folder's registration function:
// the engine's parts and the game's subsystems. The demo scene's components register on their own
// (app/DemoComponents.h). Safe to call more than once.
void RegisterAllTypes();

}  // namespace qv
