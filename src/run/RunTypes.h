#pragma once

namespace qv {

// Registers the component types of run/: the run: its manager, start, daily run, background and flags. Called
// from the program's one list (app/Registration.cpp); safe to call more than once.
void RegisterRunTypes();

}  // namespace qv
