#include "tutorial/TutorialManager.h"

namespace qv {

QV_DEFINE_FIELDS(TutorialManager);

bool TutorialManager::puffTutorial = false;

}  // namespace qv
