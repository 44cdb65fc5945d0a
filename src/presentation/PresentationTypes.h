#pragma once

namespace qv {

// Registers the component types of presentation/: sound, texts in four languages, panels and interface
// motion. Called from the program's one list (app/Registration.cpp); safe to call more than once.
void RegisterPresentationTypes();

}  // namespace qv
