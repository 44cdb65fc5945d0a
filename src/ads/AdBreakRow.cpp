/*
 * Shows and flips the platform's AdBreakSwitch from one settings row. The row keeps no state of
 * its own: a click changes the service, and Refresh reads it back to pick the label and picture.
 */
#include "ads/AdBreakRow.h"

#include "persistence/SaveAndLoad.h"
#include "platform/services/AdService.h"
#include "presentation/LanguageText.h"
#include "presentation/SoundManager.h"

namespace qv {

QV_DEFINE_FIELDS(AdBreakRow);

void AdBreakRow::OnEnable() {
    if (!engine().service<AdBreakSwitch>()) {
        gameObject()->SetActive(false);
        return;
    }
    Refresh();
}

void AdBreakRow::ClickAdBreakRow() {
    AdBreakSwitch* breaks = engine().service<AdBreakSwitch>();
    if (!breaks) return;
    if (SoundManager* s = SoundManager::Instance()) s->ClickSound();
    breaks->SetBreaksOff(!breaks->BreaksOff());
    Refresh();
}

void AdBreakRow::Refresh() {
    AdBreakSwitch* breaks = engine().service<AdBreakSwitch>();
    if (!breaks) return;
    const bool off = breaks->BreaksOff();
    // A language number outside 0 to 3, such as 5, becomes 0, which keeps the index inside the
    // four texts.
    const int lang =
        SaveAndLoad::languageNum >= 0 && SaveAndLoad::languageNum <= 3 ? SaveAndLoad::languageNum : 0;
    SetLangText(label.get(), (off ? offTexts : onTexts)[static_cast<std::size_t>(lang)], lang);
    if (Image* image = stateImage.get()) image->sprite = stateSprite[off ? 0 : 1];
}

}  // namespace qv
