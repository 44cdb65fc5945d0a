#include "tutorial/TutorialManager.h"

namespace qv {

bool TutorialManager::puffTutorial = false;

}  // namespace qv
