#pragma once
// What the desktop's game-services screens share, whichever layer keeps the saved games: their
// texts in four languages (data/cloud_texts.json) and the small steps of filling a screen.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Reflection.h"

namespace qv {

class Engine;
class Button;

// "{key}" in `text` replaced by `value`, every time.
std::string ReplaceField(std::string text, const std::string& key, const std::string& value);
// "1:05 h".
std::string PlayedTimeText(double seconds);
// A name or a folder as a row shows it: at most `most` characters, the rest given as "…" (at the
// end of a name; in the middle of a folder, whose last parts say the most).
constexpr std::size_t kMostNameShown = 20, kMostFolderShown = 48;
std::string ShownName(const std::string& utf8);
std::string ShownFolder(const std::string& utf8);
// Sets the text at `path` under `root`; Chinese texts take the font with the Han shapes.
void SetScreenText(GameObject& root, const std::string& path, const std::string& text, int language);
Button* ButtonAt(GameObject& root, const std::string& path);

// The "texts" table of a cloud_texts.json: every entry an object of texts with an English one;
// anything else throws a DataError naming the file and the entry.
Json ReadServiceTexts(const std::filesystem::path& file);
// The "texts" table of cloud_texts.json (null with a log line when it cannot be read).
Json LoadServiceTexts(Engine& engine, const std::function<void(const std::string&)>& log);
// The text of `key` in `language` (0 English … 3 Chinese), English when missing, else the key.
std::string ServiceText(const Json& texts, const std::string& key, int language);
// Shows the template on the canvas in place of the screen shown now; null with a log line.
GameObject* OpenServiceScreen(Engine& engine, ObjRef& shown, const std::string& templateName,
                              const std::function<void(const std::string&)>& log);

// One line of a leaderboard as the screen shows it.
struct BoardRow {
    int rank = 0;
    std::string name;
    int64_t score = 0;
    bool mine = false;            // the player's own line, marked
    std::function<void()> watch;  // plays the line's run back; none: the line has no "watch" button
};
// Fills the open leaderboard screen: the tabs with the one shown lit (`today`: the daily board's),
// the title (the day's, given its date), the rows and the foot line under them.
void FillBoardScreen(GameObject& screen, const std::function<std::string(const std::string&)>& text,
                     int language, bool today, const std::string& date, const std::vector<BoardRow>& rows,
                     const std::string& foot);

}  // namespace qv
