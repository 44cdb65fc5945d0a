#include "run/StartGame.h"

#include "ads/ADManager.h"
#include "persistence/SaveAndLoad.h"
#include "presentation/SoundManager.h"

namespace qv {

QV_DEFINE_FIELDS(StartGame);

void StartGame::Update() {
    // A panel's own way back (the quit panel's no among them) has taken the key before this.
    if (!engine().input().escapeDown) return;
    GameObject* panel = quitPanel.get();
    if (!panel || panel->activeSelf()) return;
    if (SoundManager* s = SoundManager::Instance()) s->ClickSound();
    panel->SetActive(true);
}

void StartGame::ClickStartGame() {
    ADManager::ShowAD(ADManager::ADName::ShowStart, nullptr);
    engine().LoadScene(kGameScene);
}

void StartGame::YesQuitGame() {
    if (SaveAndLoad* sl = SaveAndLoad::Instance()) sl->ExitGame();
}

void StartGame::CloseQuitPanel() {
    if (SoundManager* s = SoundManager::Instance()) s->ClickSound();
    if (GameObject* panel = quitPanel.get()) panel->SetActive(false);
}

}  // namespace qv
