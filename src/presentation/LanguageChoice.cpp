/*
 * Opens and closes the language panel and applies a choice: a new language goes into
 * SaveAndLoad::languageNum and to the LanguageSetting service if there is one, then the active
 * scene loads again.
 */
#include "presentation/LanguageChoice.h"

#include "persistence/SaveAndLoad.h"
#include "platform/services/LanguageSetting.h"
#include "presentation/SoundManager.h"

namespace qv {

QV_DEFINE_FIELDS(LanguageChoice);

void LanguageChoice::OpenPanel() {
    if (SoundManager* s = SoundManager::Instance()) s->ClickSound();
    if (GameObject* p = panel.get()) p->SetActive(true);
}

void LanguageChoice::ClosePanel() {
    if (SoundManager* s = SoundManager::Instance()) s->ClickSound();
    if (GameObject* p = panel.get()) p->SetActive(false);
}

void LanguageChoice::ClickLanguage(int language) {
    if (language < 0 || language >= kLanguageCount || language == SaveAndLoad::languageNum) {
        // ClosePanel plays the click itself, so this path returns before the one below.
        ClosePanel();
        return;
    }
    if (SoundManager* s = SoundManager::Instance()) s->ClickSound();
    SaveAndLoad::languageNum = language;
    if (LanguageSetting* setting = engine().service<LanguageSetting>()) setting->Choose(language);
    engine().LoadScene(engine().activeSceneIndex());
}

}  // namespace qv
