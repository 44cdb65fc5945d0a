/*
 * Shows one account setting on a button and starts its edit when pressed. OnEnable hides the
 * button's whole object when there is no PlayerSettings service; otherwise Refresh gathers the
 * current values and RowText builds the line from them. ClickAccountRow starts the edit, whose
 * callback runs Refresh again.
 */
#include "persistence/AccountRow.h"

#include "persistence/SaveAndLoad.h"
#include "platform/core/Utf8.h"
#include "platform/services/PlayerSettings.h"
#include "platform/ui/Text.h"
#include "presentation/GameText.h"
#include "presentation/LanguageText.h"
#include "presentation/SoundManager.h"

namespace qv {

QV_DEFINE_FIELDS(AccountRow);

namespace {
// At most `most` characters, the rest given as "…".
std::string Shortened(const std::string& s, int most) {
    if (Utf8Length(s) <= most) return s;
    // One character is kept free for the "…": with `most` 20, a name of 25 characters becomes its
    // first 19 and the "…". Utf8Offset turns the character count into the byte position substr
    // needs, so no character is cut in two.
    return s.substr(0, Utf8Offset(s, most - 1)) + "…";
}
}  // namespace

void AccountRow::OnEnable() {
    if (!engine().service<PlayerSettings>()) {
        gameObject()->SetActive(false);
        return;
    }
    Refresh();
}

std::string AccountRow::RowText(Engine& engine, const std::string& row, int language, const std::string& name,
                                const std::string& inUse, const std::string& chosen) {
    // Any value other than "services" is treated as the name row.
    if (row != "services")
        return FillText(GameText(engine, "rowName", language), "name", Shortened(name, 20));
    auto where = [&](const std::string& url) {
        return url.empty() ? GameText(engine, "rowThisComputer", language) : Shortened(url, 32);
    };
    if (inUse == chosen) return FillText(GameText(engine, "rowServices", language), "where", where(inUse));
    return FillText(FillText(GameText(engine, "rowServicesNext", language), "where", where(inUse)), "next",
                    where(chosen));
}

void AccountRow::Refresh() {
    const PlayerSettings* s = engine().service<PlayerSettings>();
    if (!s) return;
    // A language number outside 0 to 3 falls back to 0.
    const int lang =
        SaveAndLoad::languageNum >= 0 && SaveAndLoad::languageNum <= 3 ? SaveAndLoad::languageNum : 0;
    SetLangText(label.get(),
                RowText(engine(), row, lang, s->DisplayName(), s->ServicesUrlInUse(), s->ChosenServicesUrl()),
                lang);
}

void AccountRow::ClickAccountRow() {
    PlayerSettings* s = engine().service<PlayerSettings>();
    if (!s) return;
    if (SoundManager* sound = SoundManager::Instance()) sound->ClickSound();
    CompRef<AccountRow> self(this);
    auto done = [self] {
        if (AccountRow* r = self.get()) r->Refresh();
    };
    if (row == "services")
        s->EditServicesUrl(done);
    else
        s->EditDisplayName(done);
}

}  // namespace qv
