#pragma once
// The game's interface texts, read from the data folder's texts.json: one entry per text, with
// "eng", "kor", "rom" and "chs" versions. A language an entry has no version for shows the
// English one. Code names a text by its key; the words live only in the data, so the browser
// build's fonts (cut to the characters the data uses) hold every glyph the game can show.
#include <filesystem>
#include <string>
#include <string_view>

namespace qv {

class Engine;

// The column of a language index: 1 Korean, 2 Romanian, 3 Chinese, any other value English.
int TextLanguage(int languageNum);

// The text `key` in language `languageNum`. A key the file lacks is logged once and shown as
// the key itself, so a missing text is plain to see rather than blank.
const std::string& GameText(Engine& engine, std::string_view key, int languageNum);

// Reads the file as GameText does, throwing a DataError that names the file and the text at
// fault: the start refuses a damaged table instead of showing keys all game long.
void CheckGameTexts(const std::filesystem::path& file);

// Replaces "{name}" in `text` by `value` (every occurrence).
std::string FillText(std::string text, std::string_view name, std::string_view value);

}  // namespace qv
