#pragma once

namespace qv {

// Registers the component types of ui/: the interface: canvas, layout, texts, images, buttons. Called from
// the program's one list (app/Registration.cpp); safe to call more than once.
void RegisterUITypes();

}  // namespace qv
