#pragma once

namespace qv {

// Registers the component types of draw/: the world's drawing: sprites, world texts, cameras, particles,
// animators. Called from the program's one list (app/Registration.cpp); safe to call more than once.
void RegisterDrawTypes();

}  // namespace qv
