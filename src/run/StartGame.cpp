#include "run/StartGame.h"

#include "ads/ADManager.h"

namespace qv {

void StartGame::Describe(TypeBuilder<StartGame>& t) {
    t.method("ClickStartGame", &StartGame::ClickStartGame);
}

void StartGame::ClickStartGame() {
    ADManager::ShowAD(ADManager::ADName::ShowStart, nullptr);
    engine().LoadScene(kGameScene);
}

}  // namespace qv
