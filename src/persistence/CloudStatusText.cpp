/*
 * Keeps a status line and a sign-in button in step with GPGSManager by polling it. Each refresh,
 * whether from OnEnable, Update or a press, restarts the same frame countdown.
 */
#include "persistence/CloudStatusText.h"

#include "persistence/GPGSManager.h"
#include "persistence/SaveAndLoad.h"
#include "platform/ui/Text.h"
#include "presentation/GameText.h"
#include "presentation/LanguageText.h"
#include "presentation/SoundManager.h"

namespace qv {

QV_DEFINE_FIELDS(CloudStatusText);

void CloudStatusText::OnEnable() { Refresh(); }

void CloudStatusText::Update() {
    if (--framesToRefresh_ > 0) return;
    Refresh();
}

void CloudStatusText::Refresh() {
    // Update counts down before it tests, so the next refresh falls on the 15th Update after this
    // one.
    framesToRefresh_ = 15;
    const GPGSManager* g = GPGSManager::Instance();
    if (GameObject* again = signInAgain.get()) {
        const bool offer = g && g->signInFailed;
        if (again->activeSelf() != offer) again->SetActive(offer);
    }
    Text* t = text.get();
    // With no `text` set, the Text on this same object is used.
    if (!t) t = GetComponent<Text>();
    if (!t) return;
    SetLangText(t, g ? g->StatusText() : GameText(engine(), "signedOut", SaveAndLoad::languageNum),
                SaveAndLoad::languageNum);
}

void CloudStatusText::ClickSignInAgain() {
    if (SoundManager* s = SoundManager::Instance()) s->ClickSound();
    if (GPGSManager* g = GPGSManager::Instance()) g->LoginGPGS();
    Refresh();
}

}  // namespace qv
