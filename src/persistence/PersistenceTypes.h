#pragma once

namespace qv {

// Registers the component types of persistence/: saving, loading, the cloud and the leaderboard. Called from
// the program's one list (app/Registration.cpp); safe to call more than once.
void RegisterPersistenceTypes();

}  // namespace qv
