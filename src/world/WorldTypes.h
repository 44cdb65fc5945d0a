#pragma once

namespace qv {

// Registers the component types of world/: the world: spawning, food, boxes, hazards, enemies and their
// shots. Called from the program's one list (app/Registration.cpp); safe to call more than once.
void RegisterWorldTypes();

}  // namespace qv
