#pragma once
// Setting interface texts: a text that gets Chinese gets the font that has the Han glyphs.
#include <string>

#include "platform/core/Object.h"

namespace qv {

class Text;

// The font given to every text that shows Chinese (language 3).
inline constexpr const char* kChineseFont = "arialFont";

void SetUiText(Text* text, std::string value);
inline void SetUiText(const CompRef<Text>& text, std::string value) {
    SetUiText(text.get(), std::move(value));
}
// Sets the text in language `languageNum`; for language 3 the text first gets the Chinese font.
void SetLangText(Text* text, std::string value, int languageNum);

}  // namespace qv
