#pragma once

namespace qv {

// Registers the component types of tutorial/: the tutorial. Called from the program's one list
// (app/Registration.cpp); safe to call more than once.
void RegisterTutorialTypes();

}  // namespace qv
