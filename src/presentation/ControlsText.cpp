#include "presentation/ControlsText.h"

#include "persistence/SaveAndLoad.h"
#include "platform/core/Engine.h"
#include "platform/ui/Text.h"
#include "presentation/LanguageText.h"

namespace qv {

QV_DEFINE_FIELDS(ControlsText);

void ControlsText::OnEnable() {
    Text* text = GetComponent<Text>();
    if (!text) return;
    static const char* const kLanguages[] = {"eng", "kor", "rom", "chs"};
    const int language = SaveAndLoad::languageNum;
    try {
        const Json texts = ParseJsonFile(engine().dataDir() / "texts.json")["texts"];
        const Json& entry = texts.at(textKey);
        const char* pick = language >= 0 && language < 4 ? kLanguages[language] : "eng";
        if (!entry.contains(pick)) pick = "eng";  // a text with no version in the language shows English
        SetLangText(text, entry.at(pick).get<std::string>(), std::string_view(pick) == "chs" ? 3 : 0);
    } catch (const std::exception& e) {
        // The scene's own text stays; the log says why.
        engine().log().Write("controls text \"" + textKey + "\": " + e.what());
    }
}

}  // namespace qv
