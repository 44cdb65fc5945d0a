#pragma once
// The game's static fields as a fresh start of the application has them.
#include "persistence/SaveAndLoad.h"
#include "run/GameManager.h"
#include "tutorial/TutorialManager.h"

namespace qv::testing {

inline void ResetGameStatics() {
    GameManager::gameStart = false;
    GameManager::notFirstGameConnect = false;
    GameManager::unlockPanelOpen = false;
    SaveAndLoad::isNotFirst = false;
    SaveAndLoad::errorOccur = false;
    SaveAndLoad::languageNum = 0;
    TutorialManager::puffTutorial = false;
}

}  // namespace qv::testing
