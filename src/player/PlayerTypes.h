#pragma once

namespace qv {

// Registers the component types of player/: the player, the cards, and the companions, summons and allies the
// cards bring. Called from the program's one list (app/Registration.cpp); safe to call more than once.
void RegisterPlayerTypes();

}  // namespace qv
