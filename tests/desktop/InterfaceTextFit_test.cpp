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
#include "persistence/AccountRow.h"
#include "persistence/CloudStatusText.h"
#include "persistence/SaveAndLoad.h"
#include "platform/core/JsonCodec.h"
#include "platform/core/Screen.h"
#include "platform/desktop/ServiceScreens.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/TextRenderer.h"
#include "platform/services/PlayerSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenLayout.h"
#include "platform/ui/Text.h"
#include "player/CardManager.h"
#include "presentation/GameText.h"
#include "presentation/NumberFormat.h"
#include "presentation/Translate.h"
#include "run/GameManager.h"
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
        AddRunTimeTexts(shown, covered);
        for (Text* t : Path("Canvas")->GetComponentsInChildren<Text>(true)) {
            const std::string path = t->gameObject()->Path();
            if (!covered.count(path) && !t->text.empty()) shown.push_back({path, "scene", t->text});
        }
        return shown;
    }

    // The texts the code fills in while playing, each at its longest: levels at the last level,
    // explanations with the widest numbers, every hat and card in its own slot, the reveal's
    // names, the counters at the most the profile holds, and the cloud screens with a long player
    // name, a long play time and a long folder.
    void AddRunTimeTexts(std::vector<Shown>& shown, std::map<std::string, bool>& covered) {
        auto add = [&](const CompRef<Text>& text, int lang, const std::string& value) {
            if (!text) return;
            const std::string path = text->gameObject()->Path();
            covered[path] = true;
            shown.push_back({path, kLanguages[lang], value});
        };
        auto say = [&](const std::string& key, int lang) { return GameText(*engine, key, lang); };
        ShopManager& shop = Get<ShopManager>("ShopManager");
        const std::string widest = "8888";
        for (int lang = 0; lang < 4; ++lang) {
            for (std::size_t i = 0; i < shop.upgradeList.size() && i < shop.upgradePro.size(); ++i) {
                const auto& row = shop.upgradeList[i];
                const auto& up = shop.upgradePro[i];
                const std::string most = std::to_string(up.maxLevel);
                add(row.levelText, lang, say("upgradeLevelShort", lang) + " " + most + "/" + most);
                add(row.explanationText, lang,
                    FillText(say("upgradeExplanation" + std::to_string(i), lang), "value", widest));
                add(row.currentPriceText, lang, say("upgradeMax", lang));
                add(row.currentPriceText, lang,
                    Format0(up.basicPrice + up.increasePrice * std::max(0, up.maxLevel - 1)));
            }
            SaveAndLoad::languageNum = lang;
            for (std::size_t i = 0; i < shop.normalHatList.size() && i < shop.normalHatSetInfo.size(); ++i) {
                const auto& slots = shop.normalHatList[i];
                const auto& set = shop.normalHatSetInfo[i];
                for (std::size_t j = 0; j < 3; ++j) {
                    const auto& hat = shop.normalHatPro.at(static_cast<std::size_t>(set.hatNum[j]));
                    const std::string* names[] = {&hat.engName, &hat.korName, &hat.romName, &hat.chsName};
                    add(slots.titleText[j], lang, *names[lang]);
                    add(slots.titleText[j], lang, say("hatUnknown", lang));
                    add(slots.explanationText[j], lang,
                        shop.SetHatExplanationString(static_cast<int>(i), static_cast<int>(j)));
                    add(slots.equippedText[j], lang, say("hatWear", lang));
                    add(slots.equippedText[j], lang, say("hatEquipped", lang));
                }
                const auto& bonusRow = shop.upgradePro.at(static_cast<std::size_t>(set.hatSetBonusNum));
                const std::string* rowNames[] = {&bonusRow.engName, &bonusRow.korName, &bonusRow.romName,
                                                 &bonusRow.chsName};
                add(slots.setBonusLeftText, lang,
                    FillText(FillText(say("hatSetEfficiency", lang), "name", *rowNames[lang]), "value",
                             Format0(set.hatSetBonusAmount * 100.0f)));
            }
            SaveAndLoad::languageNum = 0;
            const CardManager& cards = Get<CardManager>("CardManager");
            for (std::size_t i = 0; i < cards.cardList.size() && i < cards.cardProperty.size(); ++i) {
                const auto& card = cards.cardProperty[i];
                const std::string* names[] = {&card.engName, &card.korName, &card.romName, &card.chsName};
                const std::string* texts[] = {&card.engExplanation, &card.korExplanation,
                                              &card.romExplanation, &card.chsExplanation};
                add(cards.cardList[i].cardTitleText, lang,
                    *names[lang] + "\nLv." + std::to_string(std::max(1, card.maxCardLevel)));
                add(cards.cardList[i].cardExplanationText, lang, *texts[lang]);
            }
            const auto& box = Get<BoxcardManager>("BoxcardManager");
            for (const auto& card : box.boxcardList) {
                // A card shows its name or its gold, never both.
                if (GameObject* gold = card.goldTextGB.get()) gold->SetActive(false);
                for (const auto& hat : shop.normalHatPro) {
                    const std::string* names[] = {&hat.engName, &hat.korName, &hat.romName, &hat.chsName};
                    add(card.nameText, lang, *names[lang]);
                }
                const std::vector<std::string>* items[] = {
                    &box.consumableItemEngName, &box.consumableItemKorName, &box.consumableItemRomName,
                    &box.consumableItemChsName};
                for (const std::string& name : *items[lang]) add(card.nameText, lang, name);
                add(card.goldText, lang, "99999");
            }
        }
        // The counters at the most the profile and a run hold.
        const GameManager& gm = Get<GameManager>("GameManager");
        const std::string mostGold = "999999999999999", farthest = "999999";
        add(gm.goldText, 0, mostGold);
        add(gm.result_GoldText, 0, mostGold);
        add(gm.distanceText, 0, farthest + "m");
        add(gm.result_currentDistance, 0, farthest + "m");
        // The cloud screens, as the desktop's game services fill them.
        const Json cloudTexts = LoadServiceTexts(*engine, nullptr);
        const std::string longName = ShownName(std::string(40, 'W'));
        const std::string longFolder = ShownFolder("~/" + std::string(93, 'w'));
        // The settings panel's sign-in line, with the same name and folder.
        for (CloudStatusText* status : Path("Canvas")->GetComponentsInChildren<CloudStatusText>(true))
            for (int lang = 0; lang < 4; ++lang) {
                const std::string path = status->gameObject()->Path();
                covered[path] = true;
                shown.push_back(
                    {path, kLanguages[lang],
                     ReplaceField(ReplaceField(ServiceText(cloudTexts, "signedIn", lang), "player", longName),
                                  "folder", longFolder)});
            }
        for (const char* screen : {"SavedGameSelectScreen", "LeaderboardScreen"}) {
            GameObject* s = engine->Instantiate(screen, {}, {}, Path("Canvas"));
            ASSERT_NE(s, nullptr) << screen;
            const std::string at = s->Path() + "/Frame/";
            for (int lang = 0; lang < 4; ++lang) {
                auto put = [&](const std::string& path, const std::string& value) {
                    if (!Path(at + path)) return;
                    covered[at + path] = true;
                    shown.push_back({at + path, kLanguages[lang], value});
                };
                auto text = [&](const char* key) { return ServiceText(cloudTexts, key, lang); };
                put("Folder", ReplaceField(text("cloudFolder"), "folder", longFolder));
                for (int row = 0; row < 5; ++row) {
                    const std::string r = "Row" + std::to_string(row) + "/";
                    put(r + "Info", "Saved Game at 12/31/2026 23:59:59\n" +
                                        ReplaceField(ReplaceField(text("playedBy"), "time",
                                                                  PlayedTimeText(3600.0 * 9999 + 59 * 60)),
                                                     "player", longName));
                    put(r + "Name", longName);
                    put(r + "Score", farthest + " m");
                    put(r + "Rank", "99");
                }
            }
        }
        // The display-name and services prompt, each text at its longest, and the settings
        // panel's name and services rows with a long name and address.
        GameObject* prompt = engine->Instantiate("TextPrompt", {});
        ASSERT_NE(prompt, nullptr);
        const std::string longUrl = "http://quorvid-games.example.org:65535/api";
        for (int lang = 0; lang < 4; ++lang) {
            auto put = [&](const std::string& path, const std::string& value) {
                const std::string at = "TextPrompt/Frame/" + path;
                ASSERT_NE(Path(at), nullptr) << at;
                covered[at] = true;
                shown.push_back({at, kLanguages[lang], value});
            };
            auto text = [&](const char* key) { return ServiceText(cloudTexts, key, lang); };
            for (const char* key : {"nameTitle", "urlTitle"}) put("Title", text(key));
            for (const char* key : {"nameFirstBody", "nameBody", "urlBody"}) put("Body", text(key));
            for (const char* key :
                 {"nameEmpty", "nameControl", "nameLong", "urlScheme", "urlHost", "urlTls", "notSaved"})
                put("Message", text(key));
            put("Ok/Label", text("ok"));
            put("Cancel/Label", text("cancel"));
            put("Clear/Label", text("clear"));
            // The most the field shows: a name at its bound, an address at the shown bound.
            put("Field/Value", std::string(kMostDisplayNameCharacters, 'W') + "|");
            put("Field/Value", "…" + longUrl.substr(0, 38) + "|");
            const std::string rowAt = "Canvas/SettingPanel/Frame/Account/";
            auto row = [&](const std::string& which, const std::string& value) {
                covered[rowAt + which + "/Label"] = true;
                shown.push_back({rowAt + which + "/Label", kLanguages[lang], value});
            };
            row("Name", AccountRow::RowText(*engine, "name", lang,
                                            std::string(kMostDisplayNameCharacters, 'W'), "", ""));
            row("Services", AccountRow::RowText(*engine, "services", lang, "", "", ""));
            row("Services", AccountRow::RowText(*engine, "services", lang, "", longUrl, longUrl));
            row("Services", AccountRow::RowText(*engine, "services", lang, "", "", longUrl));
            row("Services", AccountRow::RowText(*engine, "services", lang, "", longUrl, ""));
        }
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
        // A text that may shrink is drawn at the size the window picks for it.
        if (text.minFontSize > 0)
            style.pixelSize = renderer_.FitPixelSize(
                style, boxWidth, std::max(1, boxHeight),
                std::max(1, static_cast<int>(std::lround(static_cast<float>(text.minFontSize) * scale))));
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

    // Where the lines of a shown text are drawn on the canvas at the reference size: the block the
    // layout gives, placed in the box by the text's alignment.
    Rect DrawnRect(const Shown& s) {
        const Text& text = *Path(s.path)->GetComponent<Text>();
        const Rect box = Path(s.path)->GetComponent<RectTransform>()->CanvasRect();
        TextStyle style;
        style.font = FontOf(s);
        style.text = s.text;
        style.pixelSize = text.fontSize;
        style.wrapWidth = text.wrap ? std::max(1, static_cast<int>(std::lround(box.w))) : 0;
        style.lineSpacing = text.lineSpacing;
        if (text.minFontSize > 0)
            style.pixelSize = renderer_.FitPixelSize(style, static_cast<int>(std::lround(box.w)),
                                                     static_cast<int>(std::lround(box.h)), text.minFontSize);
        const TextLayout layout = renderer_.Layout(style);
        if (layout.lines.empty()) return {box.center().x, box.center().y, 0, 0};
        const float w = static_cast<float>(layout.width);
        const float h = static_cast<float>(layout.lineStep * (static_cast<int>(layout.lines.size()) - 1) +
                                           style.pixelSize);
        const int column = static_cast<int>(text.alignment) % 3, row = static_cast<int>(text.alignment) / 3;
        const float x = column == 0 ? box.x : column == 1 ? box.center().x - w / 2 : box.xMax() - w;
        const float y = row == 0 ? box.yMax() - h : row == 1 ? box.center().y - h / 2 : box.y;
        return {x, y, w, h};
    }
    static bool Meet(const Rect& a, const Rect& b) {
        return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
    }
    static bool Holds(const Rect& outer, const Rect& inner) {
        return outer.x <= inner.x + 1 && outer.y <= inner.y + 1 && outer.xMax() + 1 >= inner.xMax() &&
               outer.yMax() + 1 >= inner.yMax();
    }
    // What is drawn over a shown text, or crowds it; empty when nothing is. A picture drawn after
    // the text in its own group (a later sibling or a part of one, a part of the text itself) may
    // not cover the drawn lines, unless it covers the text's whole box (a shade over a locked
    // row). The label of a small button keeps its whole box clear of the button's icons and its
    // lines off the button's rim.
    std::string Covered(const Shown& s) {
        GameObject* go = Path(s.path);
        GameObject* parent = go->transform.parentObject();
        if (!parent) return {};
        const Rect drawn = DrawnRect(s);
        const Rect box = go->GetComponent<RectTransform>()->CanvasRect();
        // Buttons take the pointer wherever they are drawn: a text drawn on one is in the way too.
        std::vector<GameObject*> over;
        bool after = false;
        for (GameObject* sibling : parent->transform.children()) {
            if (sibling == go) after = true;
            if (sibling == go || !sibling->activeSelf()) continue;
            if (after || sibling->GetComponent<Button>()) over.push_back(sibling);
            for (GameObject* part : sibling->transform.children())
                if (after || part->GetComponent<Button>()) over.push_back(part);
        }
        for (GameObject* part : go->transform.children()) over.push_back(part);
        const RectTransform* parentRt = parent->GetComponent<RectTransform>();
        const bool isLabel = parent->GetComponent<Button>() && parentRt && parentRt->CanvasRect().h <= 200;
        std::vector<GameObject*> icons;
        if (isLabel)
            for (GameObject* sibling : parent->transform.children())
                if (sibling != go) icons.push_back(sibling);
        for (GameObject* icon : icons) {
            const Image* image = icon->GetComponent<Image>();
            const RectTransform* rt = icon->GetComponent<RectTransform>();
            if (image && rt && !image->sprite.name.empty() && Meet(rt->CanvasRect(), box))
                return "its box meets the icon " + icon->Path();
        }
        if (isLabel && parent->GetComponent<Image>() && !parent->GetComponent<Image>()->sprite.name.empty()) {
            // A label on the button (not a caption under it) keeps off the picture's rim.
            const Rect button = parentRt->CanvasRect();
            const float rim = button.h * 0.15f;
            const bool onIt = drawn.center().y > button.y && drawn.center().y < button.yMax();
            if (onIt && (drawn.x < button.x + rim || drawn.xMax() > button.xMax() - rim))
                return "drawn on the rim of " + parent->Path();
        }
        for (GameObject* other : over) {
            const Image* image = other->GetComponent<Image>();
            const RectTransform* rt = other->GetComponent<RectTransform>();
            if (!image || !rt || !other->activeSelf()) continue;
            if (image->sprite.name.empty() && !other->GetComponent<Button>()) continue;
            Rect r = rt->CanvasRect();
            if (Holds(r, box)) continue;
            // A picture's outer tenth is mostly its transparent margin.
            r = {r.x + r.w * 0.1f, r.y + r.h * 0.1f, r.w * 0.8f, r.h * 0.8f};
            if (Meet(r, drawn)) return "drawn under " + other->Path();
        }
        return {};
    }
    // Every text that does not fit, one line each (at the desktop's window sizes, or the scales given).
    std::string Check(const std::vector<Shown>& shown, const std::vector<float>& scales = {});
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

std::string InterfaceTextFit::Check(const std::vector<Shown>& shown, const std::vector<float>& scales) {
    std::string failures;
    const std::vector<float> desktop(std::begin(kScales), std::end(kScales));
    for (const Shown& s : shown) {
        if (const std::string covered = Covered(s); !covered.empty()) {
            failures += "\n  " + s.path + " [" + s.language + "] \"" + s.text + "\": " + covered;
            continue;
        }
        for (float scale : scales.empty() ? desktop : scales) {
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

// The phone layout (the shop, the found-box reveal, the level-up panel made finger-sized on a
// phone's screen) fits every text of every language into its box too, drawn at two device pixels a
// point on phones of 844x390 and 915x412 points.
TEST_F(InterfaceTextFit, EveryTextFitsItsBoxInThePhoneLayout) {
    Screen phone;
    phone.pixelsPerPoint = 2;
    phone.height = 780;
    phone.width = 1386;
    engine->SetService<Screen>(&phone);
    engine->LoadSceneNow(1);
    Step();
    // The panels that start hidden take their layout when first shown.
    for (const char* panel : {"Canvas/Shop/SupplyDepotPanel", "Canvas/CardPanel"})
        Path(panel)->SetActive(true);
    Step();
    for (const char* panel :
         {"Canvas/Shop", "Canvas/Shop/SupplyDepotPanel", "Canvas/BoxReveal", "Canvas/CardPanel"})
        ASSERT_TRUE(Get<ScreenLayout>(panel).phoneApplied()) << panel;
    const std::string failures = Check(Texts(), {780.0f / 1080, 824.0f / 1080});
    EXPECT_TRUE(failures.empty()) << "texts that do not fit the phone layout:" << failures;
}

// A mutation card's explanation stays inside the well its picture draws for it
// (assets/art/ui/card_mutation_front.svg: the well at x 42..318, y 340..450 of the 360x500 card).
TEST_F(InterfaceTextFit, CardExplanationsStayInTheirWell) {
    const CardManager& cards = Get<CardManager>("CardManager");
    ASSERT_FALSE(cards.cardList.empty());
    for (const auto& card : cards.cardList) {
        ASSERT_TRUE(card.cardExplanationText);
        GameObject* face = card.cardExplanationText->gameObject()->transform.parentObject();
        const Rect c = face->GetComponent<RectTransform>()->CanvasRect();
        const float sx = c.w / 360, sy = c.h / 500;
        const Rect well{c.x + 42 * sx, c.yMax() - 450 * sy, 276 * sx, 110 * sy};
        const Rect box = card.cardExplanationText->gameObject()->GetComponent<RectTransform>()->CanvasRect();
        EXPECT_TRUE(Holds(well, box)) << face->Path() << ": the explanation's box runs out of the well";
    }
}

// The tutorial's pointers (hands, rings, arrows, the gate flag: every picture of a step outside
// its text panel) leave the lobby's texts they point near readable: the tap line, the counters,
// the shop's names, levels and prices.
TEST_F(InterfaceTextFit, TutorialPointersLeaveTheLobbysTextsClear) {
    // The lobby's texts shown now, each in every language it comes in (not the cloud screens and the
    // name prompt, which open over the tutorial).
    std::vector<Shown> lobby;
    for (const Shown& s : Texts())
        if (Path(s.path)->activeInHierarchy() && s.path.rfind("Canvas/Tutorial/", 0) != 0 &&
            s.path.find("Screen/") == std::string::npos && s.path.rfind("TextPrompt/", 0) != 0)
            lobby.push_back(s);
    ASSERT_FALSE(lobby.empty());
    std::string failures;
    GameObject* tutorial = Path("Canvas/Tutorial");
    ASSERT_NE(tutorial, nullptr);
    // The steps shown over the lobby: 1 to 5 come in the run and the box's reveal, the lobby hidden.
    for (const char* name : {"Step0", "Step6", "Step7", "Step8"})
        for (GameObject* part : tutorial->transform.Find(name)->transform.children()) {
            if (part->name == "Panel" || part->name == "Blocker") continue;
            for (Image* image : part->GetComponentsInChildren<Image>(true)) {
                if (image->sprite.name.empty()) continue;
                Rect r = image->gameObject()->GetComponent<RectTransform>()->CanvasRect();
                r = {r.x + r.w * 0.1f, r.y + r.h * 0.1f, r.w * 0.8f, r.h * 0.8f};
                for (const Shown& s : lobby)
                    if (Meet(r, DrawnRect(s)))
                        failures +=
                            "\n  " + image->gameObject()->Path() + " over " + s.path + " \"" + s.text + "\"";
            }
        }
    EXPECT_TRUE(failures.empty()) << "tutorial pictures over the lobby's texts:" << failures;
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
