// The interface texts come from the data folder's texts.json: a language without a version of its
// own shows the English one, a key the file lacks shows itself (logged once), and a file that
// cannot be read is logged, naming the file, rather than taking the game down.
#include "presentation/GameText.h"

#include <gtest/gtest.h>

#include <fstream>

#include "../platform/TempFolder.h"
#include "platform/core/Engine.h"

namespace qv::testing {
namespace {

class GameTexts : public ::testing::Test {
  protected:
    void Write(const std::string& json) {
        engine.SetDataDir(data.path());
        std::ofstream(data.path() / "texts.json") << json;
    }
    int LogLinesWith(const std::string& part) {
        int n = 0;
        for (const std::string& line : engine.log().Lines())
            if (line.find(part) != std::string::npos) ++n;
        return n;
    }
    test::TempFolder data;
    Engine engine;
};

TEST_F(GameTexts, EachLanguageReadsItsVersionAndFallsBackToEnglish) {
    Write(R"({"texts": {"go": {"eng": "Go", "kor": "가", "chs": "走"}}})");
    struct Case {
        int language;
        const char* text;
    } cases[] = {{0, "Go"}, {1, "가"}, {2, "Go"}, {3, "走"}, {4, "Go"}, {-1, "Go"}};
    for (const Case& c : cases) EXPECT_EQ(GameText(engine, "go", c.language), c.text) << c.language;
}

TEST_F(GameTexts, AMissingKeyShowsItselfAndIsLoggedOnce) {
    Write(R"({"texts": {"go": {"eng": "Go"}}})");
    EXPECT_EQ(GameText(engine, "stop", 0), "stop");
    EXPECT_EQ(GameText(engine, "stop", 2), "stop");
    EXPECT_EQ(LogLinesWith("no text 'stop'"), 1);
}

TEST_F(GameTexts, ABadFileIsLoggedWithItsName) {
    struct Case {
        const char* json;
        const char* says;
    } cases[] = {{"{", "texts.json"},
                 {R"({"texts": {"go": {"kor": "가"}}})", "'go' needs an \"eng\" string"},
                 {R"({"texts": {"go": {"eng": "Go", "rom": 3}}})", "\"rom\" must be a string"}};
    for (const Case& c : cases) {
        test::TempFolder other;
        engine.SetDataDir(other.path());
        std::ofstream(other.path() / "texts.json") << c.json;
        EXPECT_EQ(GameText(engine, "go", 0), "go") << c.json;
        EXPECT_GE(LogLinesWith(c.says), 1) << c.json;
    }
}

TEST(FillText, ReplacesEveryMarkAndLeavesOthers) {
    EXPECT_EQ(FillText("{name} +{value}% ({value})", "value", "12"), "{name} +12% (12)");
    EXPECT_EQ(FillText("no marks", "value", "1"), "no marks");
    EXPECT_EQ(FillText("{value}", "value", "{value}"), "{value}")
        << "a value holding the mark is not filled again";
}

}  // namespace
}  // namespace qv::testing
