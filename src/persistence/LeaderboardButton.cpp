/*
 * Sets the button's label once at Start and passes each press on to the GPGSManager instance;
 * while there is no such instance, a press does nothing.
 */
#include "persistence/LeaderboardButton.h"

#include "persistence/GPGSManager.h"
#include "persistence/SaveAndLoad.h"
#include "platform/ui/Text.h"
#include "presentation/GameText.h"
#include "presentation/LanguageText.h"

namespace qv {

QV_DEFINE_FIELDS(LeaderboardButton);

void LeaderboardButton::Start() {
    const int lang = SaveAndLoad::languageNum;
    SetLangText(label.get(), GameText(engine(), "leaderboardLabel", lang), lang);
}

void LeaderboardButton::Click() {
    if (GPGSManager* g = GPGSManager::Instance()) g->PostRankScoreToLeaderBoard();
}

}  // namespace qv
