// Every text the game can show has a glyph in the font chain that shows it: strings in the data
// files use the chain of "mainFont", Chinese ones (keys starting with "chs", Chinese tables) the
// chain of "arialFont". SDL_ttf alone, no window.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/sdl/FontLibrary.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

bool StartsWithChs(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s.rfind("chs", 0) == 0 || s == "chinese" || s == "zh";
}

struct Gap {
    std::string where;
    char32_t codePoint;
};

class FontCoverage : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        fonts_ = std::make_unique<FontLibrary>();
        fonts_->Load(fs::path(QV_SOURCE_DATA_DIR) / "fonts.json");
    }
    void TearDown() override {
        fonts_.reset();
        TTF_Quit();
    }

    // The characters of a string that no face of the chain has.
    void Check(FontLibrary& fonts, const std::string& font, const std::string& text, const std::string& where,
               std::vector<Gap>& gaps) {
        for (char32_t cp : DecodeUtf8(text)) {
            if (cp < U' ' || cp == 0x200B) continue;  // line breaks, tabs, zero-width breaks draw nothing
            if (fonts.FaceFor(font, cp) < 0) gaps.push_back({where, cp});
        }
    }
    void Walk(const Json& j, const std::string& where, bool chinese, std::vector<Gap>& gaps) {
        if (j.is_string()) {
            Check(*fonts_, chinese ? "arialFont" : "mainFont", j.get<std::string>(), where, gaps);
        } else if (j.is_object()) {
            for (auto it = j.begin(); it != j.end(); ++it)
                Walk(it.value(), where + "/" + it.key(), chinese || StartsWithChs(it.key()), gaps);
        } else if (j.is_array()) {
            for (std::size_t i = 0; i < j.size(); ++i)
                Walk(j[i], where + "[" + std::to_string(i) + "]", chinese, gaps);
        }
    }
    static std::string Describe(const std::vector<Gap>& gaps) {
        std::string out;
        for (const auto& g : gaps) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(g.codePoint));
            out += "\n  " + g.where + ": " + hex;
        }
        return out;
    }

    std::unique_ptr<FontLibrary> fonts_;
};

TEST_F(FontCoverage, EveryFontFileOfTheListIsInstalled) {
    EXPECT_TRUE(fonts_->missingFiles().empty()) << "first missing: " << fonts_->missingFiles().front()
                                                << " (scripts/setup-debian.sh installs the fonts)";
    for (const char* name : {"mainFont", "arialFont"}) EXPECT_TRUE(fonts_->Has(name)) << name;
}

TEST_F(FontCoverage, EveryStringInTheDataFilesHasItsGlyphs) {
    std::vector<Gap> gaps;
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(QV_SOURCE_DATA_DIR)) {
        if (e.path().extension() != ".json") continue;
        ++files;
        const std::string rel = fs::relative(e.path(), QV_SOURCE_DATA_DIR).string();
        // A whole table of Chinese texts (file named chs...) uses the Chinese font throughout.
        Walk(ParseJsonFile(e.path()), rel, StartsWithChs(e.path().stem().string()), gaps);
    }
    EXPECT_GT(files, 0);
    EXPECT_TRUE(gaps.empty()) << gaps.size() << " character(s) without a glyph:" << Describe(gaps);
}

// The chains are needed: each of the four languages falls to a different face somewhere, and a
// chain of one font would fail the check above.
TEST_F(FontCoverage, MixedTextsNeedTheWholeChain) {
    struct Case {
        const char* font;
        const char* text;
        std::vector<int> faces;  // face of each run, in order
    };
    const Case cases[] = {
        {"mainFont", "Best 새로운 ștergeți", {0, 1, 0}},
        {"mainFont", "ALEGE 选择", {0, 2}},
        {"arialFont", "得到! Ștefan", {0, 1, 0}},
        {"arialFont", "选择变异！", {0}},
    };
    for (const Case& c : cases) {
        std::vector<int> faces;
        for (const FontRun& r : fonts_->SplitRuns(c.font, c.text)) faces.push_back(r.face);
        EXPECT_EQ(faces, c.faces) << c.font << ": " << c.text;
    }

    FontLibrary single;
    single.SetChain("mainFont", {fonts_->Chain("mainFont").front()});
    std::vector<Gap> gaps;
    for (const char* text : {"새로운 아이템이 언락됨!", "解锁新装备!"})
        Check(single, "mainFont", text, text, gaps);
    EXPECT_FALSE(gaps.empty()) << "the Latin font alone should lack Hangul and Han";
    gaps.clear();
    FontLibrary cjkOnly;
    cjkOnly.SetChain("arialFont", {fonts_->Chain("arialFont").front()});
    Check(cjkOnly, "arialFont", "ș ț", "s-comma", gaps);
    EXPECT_FALSE(gaps.empty()) << "the Chinese font alone should lack s- and t-comma";
}

// A text drawn at a size that changes every frame (a pulse, the zoom of a death) passes through
// many pixel sizes: only the most recently used faces stay open, and those in use stay good.
TEST_F(FontCoverage, OpenFacesAreBoundedAndTheRecentOnesStay) {
    const FontFace face = fonts_->Chain("mainFont").front();
    TTF_Font* steady = fonts_->Open(face, 24);
    ASSERT_NE(steady, nullptr);
    for (int size = 30; size < 30 + 3 * static_cast<int>(FontLibrary::kMaxOpen); ++size) {
        ASSERT_NE(fonts_->Open(face, size), nullptr);
        EXPECT_EQ(fonts_->Open(face, 24), steady) << "a face used every frame is never closed";
        EXPECT_LE(fonts_->openCount(), FontLibrary::kMaxOpen);
    }
    int w = 0;
    EXPECT_EQ(TTF_SizeUTF8(steady, "Lv 30/30", &w, nullptr), 0);
    EXPECT_GT(w, 0);
}

TEST(Utf8, DecodesAndEncodesEveryLength) {
    const std::u32string cps = U"a\u00e2\u0219\uc0c8\u9009\U0001F600";
    std::string utf8;
    for (char32_t c : cps) AppendUtf8(utf8, c);
    EXPECT_EQ(utf8, "a\xc3\xa2\xc8\x99\xec\x83\x88\xe9\x80\x89\xf0\x9f\x98\x80");
    EXPECT_EQ(DecodeUtf8(utf8), cps);
    // Cut or stray bytes read as replacement characters and never run past the end.
    EXPECT_EQ(DecodeUtf8("\xe9\x80"), std::u32string(U"\uFFFD\uFFFD"));
    EXPECT_EQ(DecodeUtf8("x\x80y"), std::u32string(U"x\uFFFDy"));
}

}  // namespace
}  // namespace qv
