/*
 * Writes strings into interface texts, doing nothing for a null one; languages other than 3 leave
 * the font as it is.
 */
#include "presentation/LanguageText.h"

#include "platform/ui/Text.h"

namespace qv {

void SetUiText(Text* text, std::string value) {
    if (text) text->text = std::move(value);
}

void SetLangText(Text* text, std::string value, int languageNum) {
    if (!text) return;
    if (languageNum == 3) text->font = FontRef(kChineseFont);
    text->text = std::move(value);
}

}  // namespace qv
