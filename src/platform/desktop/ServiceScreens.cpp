/*
 * Puts the game services' screens on the canvas and fills them from a table of texts and prepared
 * rows. LoadServiceTexts reads the table, ServiceText looks up a key in it, OpenServiceScreen
 * replaces the screen shown, and FillBoardScreen or SetScreenText then write into parts found by
 * their path. Parts the template lacks are skipped without a log line, so a renamed part shows
 * only as a label left unfilled. No state is kept here: the table and the reference to the open
 * screen belong to the caller.
 */
#include "platform/desktop/ServiceScreens.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace qv {

namespace {
const char* kScreenLanguageKeys[] = {"eng", "kor", "rom", "chs"};
}

// The search goes on after the inserted value, so a value that itself holds the mark, such as
// "{date}" for the key "date", is put in once and cannot loop for ever.
std::string ReplaceField(std::string text, const std::string& key, const std::string& value) {
    const std::string mark = "{" + key + "}";
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
    return text;
}

// Minutes are what is left after the whole hours, and seconds are dropped: 3900 s gives 3900 /
// 3600 = 1 and 300 / 60 = 5, so "1:05 h". A negative time counts as zero.
std::string PlayedTimeText(double seconds) {
    const long total = static_cast<long>(std::max(0.0, seconds));
    const long h = total / 3600, m = (total % 3600) / 60;
    return std::to_string(h) + ":" + (m < 10 ? "0" : "") + std::to_string(m) + " h";
}

namespace {

// Where each character of a UTF-8 text starts (continuation bytes are 10xxxxxx).
std::vector<std::size_t> CharacterStarts(const std::string& utf8) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < utf8.size(); ++i)
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) starts.push_back(i);
    return starts;
}

}  // namespace

// Counts characters, not bytes, so the cut falls between UTF-8 sequences. A name of 21 characters
// keeps its first 19, and the "…" makes 20.
std::string ShownName(const std::string& utf8) {
    const auto starts = CharacterStarts(utf8);
    if (starts.size() <= kMostNameShown) return utf8;
    return utf8.substr(0, starts[kMostNameShown - 1]) + "…";
}

// With 48 characters allowed, head is 16 and tail is 48 - 16 - 1 = 31; the one set aside is the
// "…".
std::string ShownFolder(const std::string& utf8) {
    const auto starts = CharacterStarts(utf8);
    if (starts.size() <= kMostFolderShown) return utf8;
    const std::size_t head = kMostFolderShown / 3, tail = kMostFolderShown - head - 1;
    return utf8.substr(0, starts[head]) + "…" + utf8.substr(starts[starts.size() - tail]);
}

void SetScreenText(GameObject& root, const std::string& path, const std::string& text, int language) {
    if (GameObject* go = root.transform.Find(path))
        if (Text* t = go->GetComponent<Text>()) {
            if (language == 3) t->font = FontRef("arialFont");
            t->text = text;
        }
}

Button* ButtonAt(GameObject& root, const std::string& path) {
    GameObject* go = root.transform.Find(path);
    return go ? go->GetComponent<Button>() : nullptr;
}

Json ReadServiceTexts(const std::filesystem::path& file) {
    Json all = ParseJsonFile(file);
    auto texts = all.is_object() ? all.find("texts") : all.end();
    if (texts == all.end() || !texts->is_object())
        throw DataError(file.string() + ": expected {\"texts\": {key: {\"eng\": text, ...}, ...}}");
    for (const auto& [key, entry] : texts->items()) {
        if (!entry.is_object() || !entry.contains("eng") || !entry["eng"].is_string())
            throw DataError(file.string() + ": texts: " + ShortQuote(key) + ": needs an \"eng\" text");
        for (const auto& [language, text] : entry.items())
            if (!text.is_string())
                throw DataError(file.string() + ": texts: " + ShortQuote(key) + ": " + ShortQuote(language) +
                                ": expected text, found " + JsonKind(text));
    }
    // `*texts` is a part of the local tree, so without the move the whole table would be copied on
    // return.
    return std::move(*texts);
}

Json LoadServiceTexts(Engine& engine, const std::function<void(const std::string&)>& log) {
    try {
        return ReadServiceTexts(engine.dataDir() / "cloud_texts.json");
    } catch (const DataError& e) {
        if (log) log(std::string("game services: ") + e.what());
    }
    return Json();
}

// Copes with the null table that LoadServiceTexts returns on failure: the screen then shows the
// keys themselves.
std::string ServiceText(const Json& texts, const std::string& key, int language) {
    const int lang = language >= 0 && language <= 3 ? language : 0;
    if (texts.is_object() && texts.contains(key)) {
        const Json& t = texts[key];
        if (t.contains(kScreenLanguageKeys[lang]) && t[kScreenLanguageKeys[lang]].is_string())
            return t[kScreenLanguageKeys[lang]];
        if (t.contains("eng") && t["eng"].is_string()) return t["eng"];
    }
    return key;
}

GameObject* OpenServiceScreen(Engine& engine, ObjRef& shown, const std::string& templateName,
                              const std::function<void(const std::string&)>& log) {
    // The old screen goes before the checks below, so a failed open leaves no service screen and
    // an empty `shown`.
    if (GameObject* old = shown.get()) engine.Destroy(old);
    shown = ObjRef();
    GameObject* canvas = engine.Find("Canvas");
    if (!canvas || !engine.HasTemplate(templateName)) {
        if (log) log("game services: cannot show " + templateName + " (no canvas or template)");
        return nullptr;
    }
    GameObject* screen = engine.Instantiate(templateName, {}, {}, canvas);
    shown = ObjRef(screen);
    return screen;
}

void FillBoardScreen(GameObject& screen, const std::function<std::string(const std::string&)>& text,
                     int language, bool today, const std::string& date, const std::vector<BoardRow>& rows,
                     const std::string& foot) {
    SetScreenText(
        screen, "Frame/Title",
        today && !date.empty() ? ReplaceField(text("dailyTitle"), "date", date) : text("leaderboardTitle"),
        language);
    SetScreenText(screen, "Frame/Close/Label", text("close"), language);
    SetScreenText(screen, "Frame/Empty", text("leaderboardEmpty"), language);
    SetScreenText(screen, "Frame/TabAll/Label", text("tabAll"), language);
    SetScreenText(screen, "Frame/TabToday/Label", text("tabToday"), language);
    for (const auto& [tab, on] : {std::pair{"Frame/TabAll", !today}, std::pair{"Frame/TabToday", today}})
        if (GameObject* t = screen.transform.Find(tab))
            if (Image* img = t->GetComponent<Image>())
                img->sprite = SpriteRef(on ? "ui_tab_on" : "ui_tab_off");
    if (GameObject* empty = screen.transform.Find("Frame/Empty")) empty->SetActive(rows.empty());
    // Rows are probed by name, Row0, Row1 and so on, until one is missing. The template thus sets
    // how many lines fit: further entries are left out, and a gap in the numbering ends the list.
    for (int i = 0;; ++i) {
        GameObject* row = screen.transform.Find("Frame/Row" + std::to_string(i));
        if (!row) break;
        const bool used = i < static_cast<int>(rows.size());
        row->SetActive(used);
        if (!used) continue;
        const BoardRow& r = rows[static_cast<std::size_t>(i)];
        SetScreenText(*row, "Rank", std::to_string(r.rank), language);
        SetScreenText(*row, "Name", ShownName(r.name), language);
        SetScreenText(*row, "Score", std::to_string(r.score) + " m", language);
        if (GameObject* mine = row->transform.Find("Mine")) mine->SetActive(r.mine);
        if (GameObject* watch = row->transform.Find("Watch")) {
            watch->SetActive(static_cast<bool>(r.watch));
            SetScreenText(*row, "Watch/Label", text("watch"), language);
            if (Button* press = watch->GetComponent<Button>()) {
                // A screen can be filled again for another board, so the listener of the former
                // run must go first, or one press would start both.
                press->RemoveAllListeners();
                if (r.watch) press->AddListener(r.watch);
            }
        }
    }
    SetScreenText(screen, "Frame/Folder", foot, language);
}

}  // namespace qv
