/*
 * Adds the tutorial manager to the engine's registry of component types.
 */
#include "tutorial/TutorialTypes.h"

#include "tutorial/TutorialManager.h"

namespace qv {

void RegisterTutorialTypes() { RegisterType<TutorialManager>(); }

}  // namespace qv
