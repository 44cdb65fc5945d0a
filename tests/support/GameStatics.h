#pragma once
// The game's static fields as a fresh start of the application has them: the same reset from the
// field table that a new game of the program runs.
#include "platform/core/Reflection.h"

namespace qv::testing {

inline void ResetGameStatics() { TypeRegistry::ResetStatics(); }

}  // namespace qv::testing
