/*
 * Loads texts.json into a table on the first lookup for each data folder and answers later lookups
 * from that cache. Parse checks the file and throws on a bad entry; Read turns a DataError into a
 * log line and an empty table, while CheckGameTexts lets it through. A lookup falls back from the
 * language asked for to English, and from an unknown key to the key itself.
 */
#include "presentation/GameText.h"

#include <array>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/core/Engine.h"

namespace qv {

namespace {

// The order must match the index TextLanguage returns: 0 eng, 1 kor, 2 rom, 3 chs.
const char* const kColumns[] = {"eng", "kor", "rom", "chs"};

struct TextTable {
    // key -> the four versions (empty where the entry has none).
    std::map<std::string, std::array<std::string, 4>, std::less<>> texts;
    std::set<std::string, std::less<>> reportedMissing;
};

TextTable Parse(const std::filesystem::path& file) {
    TextTable table;
    const Json all = ParseJsonFile(file);
    const auto texts = all.is_object() ? all.find("texts") : all.end();
    if (!all.is_object() || texts == all.end() || !texts->is_object())
        throw DataError(file.string() + ": expected an object \"texts\"");
    for (const auto& [key, entry] : texts->items()) {
        if (!entry.is_object() || !entry.contains("eng") || !entry["eng"].is_string())
            throw DataError(file.string() + ": text '" + ShortText(key) + "' needs an \"eng\" string");
        // A version the entry lacks stays an empty string, which GameText takes as the sign to
        // show English.
        std::array<std::string, 4> versions;
        for (int i = 0; i < 4; ++i)
            if (auto it = entry.find(kColumns[i]); it != entry.end()) {
                if (!it->is_string())
                    throw DataError(file.string() + ": text '" + ShortText(key) + "': \"" + kColumns[i] +
                                    "\" must be a string");
                versions[static_cast<std::size_t>(i)] = it->get<std::string>();
            }
        table.texts.emplace(key, std::move(versions));
    }
    return table;
}

TextTable Read(Engine& engine) {
    try {
        return Parse(engine.dataDir() / "texts.json");
    } catch (const DataError& e) {
        engine.log().Write(std::string("texts: ") + e.what());
    }
    // The caller caches this empty table too, so a damaged file is logged and read once, and its
    // keys then show as themselves.
    return {};
}

}  // namespace

void CheckGameTexts(const std::filesystem::path& file) { Parse(file); }

int TextLanguage(int languageNum) { return languageNum >= 1 && languageNum <= 3 ? languageNum : 0; }

const std::string& GameText(Engine& engine, std::string_view key, int languageNum) {
    // One table per data folder: tests load fixture folders beside the game's own.
    static std::map<std::string, TextTable> cache;
    const std::string dir = engine.dataDir().string();
    auto it = cache.find(dir);
    if (it == cache.end()) it = cache.emplace(dir, Read(engine)).first;
    TextTable& table = it->second;
    const auto found = table.texts.find(key);
    if (found == table.texts.end()) {
        auto [at, fresh] = table.reportedMissing.emplace(key);
        if (fresh) engine.log().Write("texts: no text '" + std::string(key) + "' in texts.json");
        // Set elements do not move when others are added, so this reference stays valid after
        // later misses.
        return *at;
    }
    const std::string& own = found->second[static_cast<std::size_t>(TextLanguage(languageNum))];
    return own.empty() ? found->second[0] : own;
}

std::string FillText(std::string text, std::string_view name, std::string_view value) {
    std::string mark(1, '{');
    mark.append(name);
    mark.push_back('}');
    // The search resumes after the inserted value, so a value holding the mark itself cannot loop:
    // filling n with "{n}" leaves "{n}!" unchanged and ends.
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
    return text;
}

}  // namespace qv
