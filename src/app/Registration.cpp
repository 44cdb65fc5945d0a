/*
 * Hands registration straight on to RegisterGameTypes, adding nothing itself.
 */
#include "app/Registration.h"

#include "run/GameTypes.h"

namespace qv {

void RegisterAllTypes() { RegisterGameTypes(); }

}  // namespace qv
