// Our own Romanian texts, in every data file: Romanian writes s and t with a comma below (ș ț Ș Ț),
// never with the cedilla of Turkish (ş ţ Ş Ţ), and puts no space before a comma. Texts the design
// gives word for word (marked "wordForWord" in texts.json) stay as written.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// What is wrong with a Romanian text; empty when nothing is.
std::string StyleProblem(const std::string& text) {
    for (const char* cedilla : {"ş", "ţ", "Ş", "Ţ"})
        if (text.find(cedilla) != std::string::npos)
            return std::string("cedilla ") + cedilla + " where Romanian writes a comma below";
    if (text.find(" ,") != std::string::npos) return "a space before a comma";
    return {};
}

bool IsRomanianKey(const std::string& key) {
    return key == "rom" || (key.size() > 3 && key.rfind("rom", 0) == 0 && key[3] >= 'A' && key[3] <= 'Z');
}

// Every Romanian text under VALUE (a value under a "rom" key or a romName-like key), with where it is.
void Collect(const Json& value, const std::string& where, bool romanian,
             std::vector<std::pair<std::string, std::string>>& out) {
    if (value.is_string()) {
        if (romanian) out.emplace_back(where, value.get<std::string>());
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i)
            Collect(value[i], where + "[" + std::to_string(i) + "]", romanian, out);
    } else if (value.is_object()) {
        if (value.value("wordForWord", false)) return;
        for (const auto& [key, v] : value.items())
            Collect(v, where + "/" + key, romanian || IsRomanianKey(key), out);
    }
}

TEST(RomanianTexts, OurOwnTextsUseCommaBelowAndNoSpaceBeforeAComma) {
    std::vector<std::pair<std::string, std::string>> texts;
    for (const auto& entry : fs::recursive_directory_iterator(QV_SOURCE_DATA_DIR)) {
        if (entry.path().extension() != ".json") continue;
        const std::string name = fs::relative(entry.path(), QV_SOURCE_DATA_DIR).string();
        Collect(ParseJsonFile(entry.path()), name, false, texts);
    }
    ASSERT_FALSE(texts.empty());
    std::string failures;
    for (const auto& [where, text] : texts)
        if (const std::string problem = StyleProblem(text); !problem.empty())
            failures += "\n  " + where + " \"" + text + "\": " + problem;
    EXPECT_TRUE(failures.empty()) << "Romanian texts to mend:" << failures;
}

// The check itself, on the letters and the commas it is about.
TEST(RomanianTexts, TheCheckTellsCedillaFromCommaBelow) {
    const struct {
        const char* text;
        bool fine;
    } cases[] = {{"Viață, durată", true},      {"ȘTIINȚĂ", true},       {"Viaţă", false},
                 {"Primeşti", false},          {"ÎMBUNĂTĂŢIRI", false}, {"ŞAPTE", false},
                 {"În acest joc , aur", false}};
    for (const auto& c : cases) EXPECT_EQ(StyleProblem(c.text).empty(), c.fine) << c.text;
    std::vector<std::pair<std::string, std::string>> found;
    Collect(Json::parse(R"({"a": {"romName": "x", "engName": "y", "rom": ["z"]},
                            "b": {"wordForWord": true, "rom": "Viaţă"}})"),
            "", false, found);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], (std::pair<std::string, std::string>{"/a/rom[0]", "z"}));
    EXPECT_EQ(found[1], (std::pair<std::string, std::string>{"/a/romName", "x"}));
}

}  // namespace
}  // namespace qv
