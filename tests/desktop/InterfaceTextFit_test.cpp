// Every interface text of the scenes, in each of the four languages, laid out by the text renderer
// into its box at the window sizes players use: no word may be broken across lines and no text may
// run out of its rectangle. SDL_ttf alone, no window.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ads/IAPManager.h"
#include "platform/core/JsonCodec.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/TextRenderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/Translate.h"
#include "shop/BoxcardManager.h"
#include "shop/ShopManager.h"
#include "support/SceneFixture.h"
#include "tutorial/TutorialManager.h"

namespace qv::testing {
namespace {

namespace fs = std::filesystem;

const char* const kLanguages[] = {"eng", "kor", "rom", "chs"};
// The canvas scales of 960x540, 1280x720, 1920x1080 and 2560x1440 windows.
const float kScales[] = {0.5f, 2.0f / 3.0f, 1.0f, 4.0f / 3.0f};

// A line may end inside a run of letters only after punctuation that ends a phrase.
bool BreaksAfter(char32_t c) {
    static const std::u32string allowed = U",.!?;:)-，。！？、；：）」』》】";
    return allowed.find(c) != std::u32string::npos;
}
bool IsBlank(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == 0x3000; }

struct Shown {
    std::string path;      // the text object in the game scene
    std::string language;  // "eng", "kor", "rom", "chs", or "scene" for the scene's own text
    std::string text;
};

class InterfaceTextFit : public SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        fonts_.Load(fs::path(QV_SOURCE_DATA_DIR) / "fonts.json");
        engine->LoadSceneNow(1);
        // English at the start, so every element keeps its own font; each language's font is
        // chosen per text below.
        SaveAndLoad::languageNum = 0;
        Step();
    }
    void TearDown() override {
        fonts_.CloseAll();
        TTF_Quit();
        SceneFixture::TearDown();
    }

    // What the scene's texts show: each static text in its four languages, the texts the code
    // and the tables put in place, and every other text as the scene has it.
    std::vector<Shown> Texts() {
        std::vector<Shown> shown;
        std::map<std::string, bool> covered;
        const Json texts = ParseJsonFile(fs::path(QV_SOURCE_DATA_DIR) / "texts.json")["texts"];
        for (const auto& [key, entry] : texts.items()) {
            if (!entry.contains("shownAt")) continue;
            for (const Json& at : entry["shownAt"]) {
                const std::string path = at.get<std::string>();
                EXPECT_NE(Path(path), nullptr)
                    << key << " is shown at " << path << ", which is not in the scene";
                covered[path] = true;
                for (const char* language : kLanguages) {
                    const char* pick = entry.contains(language) ? language : "eng";
                    shown.push_back({path, language, entry[pick].get<std::string>()});
                }
            }
        }
        AddStaticTexts(shown, covered);
        // The shop rows show the upgrade names of the shop's table: each name in the box of the
        // row title that shows one of them (when the shop has filled its rows at the start).
        const auto& upgrades = Get<ShopManager>("ShopManager").upgradePro;
        std::string title;
        for (Text* t : Path("Canvas")->GetComponentsInChildren<Text>(true))
            for (const auto& row : upgrades)
                if (title.empty() && !row.engName.empty() && t->text == row.engName)
                    title = t->gameObject()->Path();
        for (const auto& row : upgrades) {
            if (title.empty()) break;
            shown.push_back({title, "eng", row.engName});
            shown.push_back({title, "kor", row.korName});
            shown.push_back({title, "rom", row.romName});
            shown.push_back({title, "chs", row.chsName});
        }
        // The tutorial's pages, each in the box of its step's text, and the reward names of the
        // first box's steps.
        const TutorialManager& tutorial = Get<TutorialManager>("TutorialManager");
        auto add = [&](const CompRef<Text>& text, const std::vector<std::string>* pages[4]) {
            if (!text) return;
            const std::string path = text->gameObject()->Path();
            covered[path] = true;
            for (int i = 0; i < 4; ++i)
                for (const std::string& page : *pages[i]) shown.push_back({path, kLanguages[i], page});
        };
        for (const auto& step : tutorial.tutorialList) {
            const std::vector<std::string>* pages[4] = {&step.engExplanation, &step.korExplanation,
                                                        &step.romExplanation, &step.chsExplanation};
            add(step.explanationText, pages);
        }
        const auto& hat = Get<ShopManager>("ShopManager").normalHatPro.at(0);
        const std::vector<std::string> hatNames[4] = {
            {hat.engName}, {hat.korName}, {hat.romName}, {hat.chsName}};
        const std::vector<std::string>* hatPages[4] = {&hatNames[0], &hatNames[1], &hatNames[2],
                                                       &hatNames[3]};
        add(tutorial.boxcard0Text, hatPages);
        const auto& box = Get<BoxcardManager>("BoxcardManager");
        const std::vector<std::string> itemNames[4] = {{box.consumableItemEngName.at(1)},
                                                       {box.consumableItemKorName.at(1)},
                                                       {box.consumableItemRomName.at(1)},
                                                       {box.consumableItemChsName.at(1)}};
        const std::vector<std::string>* itemPages[4] = {&itemNames[0], &itemNames[1], &itemNames[2],
                                                        &itemNames[3]};
        add(tutorial.boxcard1Text, itemPages);
        // The supply depot's offer rows: each text of the table in its own box, in four languages.
        const ShopManager& shop = Get<ShopManager>("ShopManager");
        for (std::size_t i = 0; i < shop.iapList.size() && i < shop.iapPro.size(); ++i) {
            const auto& o = shop.iapPro[i];
            const auto& w = shop.iapList[i];
            const std::pair<const CompRef<Text>*, std::array<const std::string*, 4>> parts[] = {
                {&w.titleText, {&o.engName, &o.korName, &o.romName, &o.chsName}},
                {&w.explanationText,
                 {&o.engExplanation, &o.korExplanation, &o.romExplanation, &o.chsExplanation}},
                {&w.currentPriceText, {&o.engPrice, &o.korPrice, &o.romPrice, &o.chsPrice}}};
            for (const auto& [widget, inLanguages] : parts) {
                if (!widget->get()) continue;
                const std::string path = widget->get()->gameObject()->Path();
                covered[path] = true;
                for (std::size_t lang = 0; lang < 4; ++lang)
                    if (!inLanguages[lang]->empty())
                        shown.push_back({path, kLanguages[lang], *inLanguages[lang]});
            }
        }
        // The supply timer in the first row's price: its longest form and "Get!" in each language.
        if (!shop.iapList.empty() && shop.iapList[0].currentPriceText) {
            const std::string path = shop.iapList[0].currentPriceText->gameObject()->Path();
            const auto& gets = Get<IAPManager>("IAPManager").getTexts;
            shown.push_back({path, "eng", "23:59:59"});
            for (int lang = 0; lang < 4; ++lang)
                shown.push_back({path, kLanguages[lang], gets[static_cast<std::size_t>(lang)]});
        }
        for (Text* t : Path("Canvas")->GetComponentsInChildren<Text>(true)) {
            const std::string path = t->gameObject()->Path();
            if (!covered.count(path) && !t->text.empty()) shown.push_back({path, "scene", t->text});
        }
        return shown;
    }

    // The texts the scene's static-text components show, in each language (a language without a
    // text of its own shows the English one in the element's own font).
    void AddStaticTexts(std::vector<Shown>& shown, std::map<std::string, bool>& covered) {
        for (StaticText* st : Path("Canvas")->GetComponentsInChildren<StaticText>(true)) {
            const std::string path = st->gameObject()->Path();
            covered[path] = true;
            for (int i = 0; i < 4; ++i) {
                const bool own = i == 0 || !(i == 1   ? st->korText
                                             : i == 2 ? st->romText
                                                      : st->chsText)
                                                .empty();
                shown.push_back({path, own ? kLanguages[i] : "eng", st->TextFor(i)});
            }
        }
    }

    // The font a shown text is drawn with: Chinese texts get the font with the Han glyphs; the
    // others keep the element's own.
    std::string FontOf(const Shown& s) {
        const Text& text = *Path(s.path)->GetComponent<Text>();
        return s.language == "chs"      ? "arialFont"
               : text.font.name.empty() ? FontLibrary::kDefaultFont
                                        : text.font.name;
    }

    // What is wrong with the text in its box at a canvas scale; empty when it fits.
    std::string Problem(const Shown& s, float scale) {
        const Text& text = *Path(s.path)->GetComponent<Text>();
        const Rect box = Path(s.path)->GetComponent<RectTransform>()->LocalRect();
        TextStyle style;
        style.font = FontOf(s);
        style.text = s.text;
        style.pixelSize =
            std::max(1, static_cast<int>(std::lround(static_cast<float>(text.fontSize) * scale)));
        const int boxWidth = std::max(1, static_cast<int>(std::lround(box.w * scale)));
        const int boxHeight = static_cast<int>(std::lround(box.h * scale));
        style.wrapWidth = text.wrap ? boxWidth : 0;
        style.lineSpacing = text.lineSpacing;
        const TextLayout layout = renderer_.Layout(style);
        if (layout.lines.empty()) return "nothing laid out";
        const std::u32string& cps = layout.codePoints;
        for (std::size_t i = 0; i + 1 < layout.lines.size(); ++i) {
            const TextLayout::Line& line = layout.lines[i];
            const TextLayout::Line& next = layout.lines[i + 1];
            bool blank = false;
            for (std::size_t k = line.end; k < next.begin; ++k) blank = blank || IsBlank(cps[k]);
            if (!blank && line.end > line.begin && !BreaksAfter(cps[line.end - 1])) {
                std::string before, after;
                for (std::size_t k = line.begin; k < line.end; ++k) AppendUtf8(before, cps[k]);
                for (std::size_t k = next.begin; k < next.end; ++k) AppendUtf8(after, cps[k]);
                return "a word is broken across lines: \"" + before + "\" / \"" + after + "\"";
            }
        }
        if (layout.width > boxWidth + 1)
            return "wider than its box (" + std::to_string(layout.width) + " > " + std::to_string(boxWidth) +
                   " px)";
        // The lines' em boxes: the last line counts its font size, not the face's full line height.
        const int height = layout.lineStep * (static_cast<int>(layout.lines.size()) - 1) + style.pixelSize;
        if (height > boxHeight + 1)
            return std::to_string(layout.lines.size()) + " line(s) taller than its box (" +
                   std::to_string(height) + " > " + std::to_string(boxHeight) + " px)";
        return {};
    }

    // Every text that does not fit, one line each.
    std::string Check(const std::vector<Shown>& shown);
    // Every character of the texts that no face of its font in FONTS has, one line each.
    std::string MissingGlyphs(FontLibrary& fonts, const std::vector<Shown>& shown);
    // The texts of the scene now loaded, as its elements have them (in the language chosen).
    std::vector<Shown> SceneTexts() {
        std::vector<Shown> out;
        for (Text* t : Path("Canvas")->GetComponentsInChildren<Text>(true))
            if (!t->text.empty()) out.push_back({t->gameObject()->Path(), "scene", t->text});
        return out;
    }

    FontLibrary fonts_;
    TextRenderer renderer_{fonts_};
};

TEST_F(InterfaceTextFit, EveryTextFitsItsBoxInEveryLanguageAndSize) {
    const std::vector<Shown> shown = Texts();
    ASSERT_FALSE(shown.empty());
    std::string failures = Check(shown);
    // The start scene's texts as well.
    engine->LoadSceneNow(0);
    Step();
    std::vector<Shown> start;
    std::map<std::string, bool> covered;
    AddStaticTexts(start, covered);
    for (Text* t : Path("Canvas")->GetComponentsInChildren<Text>(true))
        if (!covered.count(t->gameObject()->Path()) && !t->text.empty())
            start.push_back({t->gameObject()->Path(), "scene", t->text});
    failures += Check(start);
    EXPECT_TRUE(failures.empty()) << "texts that do not fit:" << failures;
}

std::string InterfaceTextFit::Check(const std::vector<Shown>& shown) {
    std::string failures;
    for (const Shown& s : shown) {
        for (float scale : kScales) {
            const std::string problem = Problem(s, scale);
            if (!problem.empty()) {
                failures += "\n  " + s.path + " [" + s.language + "] \"" + s.text + "\" at scale " +
                            std::to_string(scale) + ": " + problem;
                break;  // one size per text is enough to report
            }
        }
    }
    return failures;
}

std::string InterfaceTextFit::MissingGlyphs(FontLibrary& fonts, const std::vector<Shown>& shown) {
    std::string failures;
    for (const Shown& s : shown) {
        // A scene's own text is drawn in its element's font as it stands.
        const std::string& own = Path(s.path)->GetComponent<Text>()->font.name;
        const std::string font = s.language != "scene" ? FontOf(s)
                                 : own.empty()         ? std::string(FontLibrary::kDefaultFont)
                                                       : own;
        for (char32_t cp : DecodeUtf8(s.text)) {
            if (cp <= U' ' || cp == 0x200B || cp == 0x3000) continue;  // nothing to draw
            if (fonts.FaceFor(font, cp) >= 0) continue;
            char hex[16];
            std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(cp));
            std::string ch;
            AppendUtf8(ch, cp);
            failures += "\n  " + s.path + " [" + s.language + "] \"" + s.text + "\": " + hex + " " + ch +
                        " (" + font + ")";
        }
    }
    return failures;
}

// Romanian's comma-below letters (and the cedilla ones the design's own texts keep) are drawn by a
// face of every font the game ships, and of the browser build's cut of them.
TEST_F(InterfaceTextFit, EveryFontHasTheRomanianLetters) {
    std::vector<FontLibrary*> libraries{&fonts_};
#ifdef QV_WEB_FONTS_JSON
    FontLibrary web;
    web.Load(QV_WEB_FONTS_JSON);
    ASSERT_TRUE(web.missingFiles().empty()) << web.missingFiles().front();
    libraries.push_back(&web);
#endif
    for (FontLibrary* fonts : libraries) {
        ASSERT_FALSE(fonts->Names().empty());
        for (const std::string& font : fonts->Names())
            for (char32_t cp : DecodeUtf8("ȘșȚțĂăÂâÎîŞşŢţ"))
                EXPECT_GE(fonts->FaceFor(font, cp), 0)
                    << font << " has no face for U+" << std::hex << static_cast<unsigned>(cp);
    }
}

#ifdef QV_WEB_FONTS_JSON
// The browser build carries its fonts cut to the characters the game can show. Every text of
// both scenes, in every language (the static texts, the tables' texts, and whatever the code
// writes into the elements after a load in each language) has its glyphs in that cut.
TEST_F(InterfaceTextFit, EveryShownTextHasItsGlyphsInTheBrowserFonts) {
    FontLibrary web;
    web.Load(QV_WEB_FONTS_JSON);
    ASSERT_TRUE(web.missingFiles().empty()) << web.missingFiles().front();
    std::string failures = MissingGlyphs(web, Texts());
    for (int language = 0; language < 4; ++language) {
        SaveAndLoad::languageNum = language;
        for (int scene : {0, 1}) {
            engine->LoadSceneNow(scene);
            Step(3);
            failures += MissingGlyphs(web, SceneTexts());
        }
    }
    EXPECT_TRUE(failures.empty()) << "characters the browser's fonts lack:" << failures;

    // The check itself: a character outside the cut is reported.
    engine->LoadSceneNow(1);
    Step();
    const std::string path = "Canvas/QuitPanel/Frame/Yes/Label";
    EXPECT_NE(MissingGlyphs(web, {{path, "chs", "解锁龘"}}).find("U+9F98"), std::string::npos);
    EXPECT_EQ(MissingGlyphs(web, {{path, "chs", "解锁"}}), "");
}
#endif

// The check itself: a word too long for its box, a text taller than its box and a Chinese line
// cut between two characters of a word are all reported; text broken at spaces is not.
TEST_F(InterfaceTextFit, TheCheckCatchesBrokenWordsAndOverflow) {
    const std::string path = "Canvas/QuitPanel/Frame/Yes/Label";
    Text& label = *Path(path)->GetComponent<Text>();
    label.wrap = true;
    label.fontSize = 44;
    RectTransform& rt = *Path(path)->GetComponent<RectTransform>();
    rt.sizeDelta = {100, 200};
    EXPECT_NE(Problem({path, "eng", "Urmărește"}, 1).find("broken"), std::string::npos);
    EXPECT_NE(Problem({path, "chs", "解锁所有的东西"}, 1).find("broken"), std::string::npos);
    EXPECT_EQ(Problem({path, "eng", "Go on"}, 1), "");
    rt.sizeDelta = {100, 40};
    EXPECT_NE(Problem({path, "eng", "Go on"}, 1).find("taller"), std::string::npos);
}

}  // namespace
}  // namespace qv::testing
