#include "persistence/CloudStatusText.h"

#include "persistence/GPGSManager.h"
#include "persistence/SaveAndLoad.h"
#include "platform/ui/Text.h"
#include "presentation/GameText.h"
#include "presentation/LanguageText.h"

namespace qv {

QV_DEFINE_FIELDS(CloudStatusText);

void CloudStatusText::OnEnable() {
    Text* t = text.get();
    if (!t) t = GetComponent<Text>();
    if (!t) return;
    const GPGSManager* g = GPGSManager::Instance();
    SetLangText(t, g ? g->StatusText() : GameText(engine(), "signedOut", SaveAndLoad::languageNum),
                SaveAndLoad::languageNum);
}

}  // namespace qv
