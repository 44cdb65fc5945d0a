/*
 * Calls the start ad without a callback, then loads the game scene.
 */
#include "run/StartGame.h"

#include "ads/ADManager.h"

namespace qv {

QV_DEFINE_FIELDS(StartGame);

void StartGame::ClickStartGame() {
    ADManager::ShowAD(ADManager::ADName::ShowStart, nullptr);
    engine().LoadScene(kGameScene);
}

}  // namespace qv
