// The phone layout of the shop, the found-box reveal and the level-up card panel on the real game
// scene: on a phone held sideways every shown button is at least 44 points a side and every shown
// text at least 12 points, in every language, and nothing leaves the picture; on a desktop
// window the panels keep their own layout.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Screen.h"
#include "platform/ui/InterfaceMeasure.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenLayout.h"
#include "platform/ui/ScrollList.h"
#include "player/CardManager.h"
#include "run/GameManager.h"
#include "shop/BoxcardManager.h"
#include "support/SceneFixture.h"

namespace qv::testing {
namespace {

struct PhoneScreen {
    const char* name;
    float widthPoints, heightPoints, pixelsPerPoint;
};
// The picture is letterboxed to 16:9: its height is the screen's, its width 16/9 of that.
void InstallPhone(Screen& s, const PhoneScreen& p) {
    s.pixelsPerPoint = p.pixelsPerPoint;
    const float h = std::min(p.heightPoints, p.widthPoints * 9 / 16) * p.pixelsPerPoint;
    s.height = static_cast<int>(h);
    s.width = static_cast<int>(h * 16 / 9);
}

class PhoneLayout : public SceneFixture {
  protected:
    Screen screen;
    void Lobby(int language) {
        engine->SetService<Screen>(&screen);
        engine->LoadSceneNow(1);
        SaveAndLoad::languageNum = language;
        Step();
        DataManager& p = *DataManager::Instance();
        p.tutorial = {true, true};
        engine->LoadSceneNow(1);  // the lobby again, in the language, past the tutorial
        Step(30);
    }
    // Points per canvas reference pixel: the picture's height in points over 1080.
    float PointsPerUnit() const { return screen.heightPoints() / 1080.0f; }
    // Every shown button and text under the path, against the sizes a finger and an eye need.
    void ExpectFingerSized(const std::string& path) {
        GameObject* root = Path(path);
        ASSERT_NE(root, nullptr) << path;
        const float k = PointsPerUnit();
        int buttons = 0, texts = 0;
        for (const ShownElement& e : ShownElements(*root)) {
            if (e.button) {
                ++buttons;
                EXPECT_GE(std::min(e.rect.w, e.rect.h) * k, 44.0f)
                    << e.path << " is " << e.rect.w * k << " x " << e.rect.h * k << " points";
            } else {
                ++texts;
                EXPECT_GE(e.fontSize * k, 12.0f)
                    << e.path << " (\"" << e.text << "\") is " << e.fontSize * k << " points";
            }
            EXPECT_TRUE(e.rect.x >= 0 && e.rect.xMax() <= 1920 && e.rect.y >= 0 && e.rect.yMax() <= 1080)
                << e.path << " leaves the picture";
        }
        EXPECT_GT(buttons + texts, 0) << "nothing shown under " << path;
    }
    void Settle() { StepSeconds(1); }

  public:
    // What the table of panels below shows and checks, after the lobby has opened.
    void CheckShop() {
        ASSERT_TRUE(Get<ScreenLayout>("Canvas/Shop").phoneApplied());
        for (int tab = 0; tab < 3; ++tab) {
            Click("Canvas/Shop/Tab" + std::to_string(tab));
            Settle();
            SCOPED_TRACE("tab " + std::to_string(tab));
            ExpectFingerSized("Canvas/Shop");
        }
        Click("Canvas/Shop/Tab0");
        Step();
        Get<ScrollList>("Canvas/Shop/UpgradePanel/List").ScrollPage(9);
        Step();
        ExpectFingerSized("Canvas/Shop");
    }

    void CheckRevealAndCards() {
        Get<BoxcardManager>("BoxcardManager").ShowBox(0, true);
        Step();
        ExpectFingerSized("Canvas/BoxReveal/ShowBoxPanel");
        Click("Canvas/BoxReveal/ShowBoxPanel/Box");
        Step();
        for (int i = 0; i < 4; ++i) Click("Canvas/BoxReveal/BoxcardPanel/Card" + std::to_string(i));
        Step();
        StepSeconds(1.5);
        ExpectFingerSized("Canvas/BoxReveal/BoxcardPanel");
        Click("Canvas/BoxReveal/BoxcardPanel/Close");
        Step(2);

        Click("Canvas/StartGroup/StartButton");
        StepSeconds(1.8);
        ASSERT_TRUE(GameManager::gameStart);
        GameManager& gm = Get<GameManager>("GameManager");
        gm.maxHealth = gm.currentHealth = 1e6f;
        gm.currentExp = gm.CalculateNeedExp();
        gm.SetExp();
        Step();
        StepSeconds(1);  // the panel's pop-in, in real time
        ASSERT_TRUE(Get<CardManager>("CardManager").IsCardPanelShowing());
        ExpectFingerSized("Canvas/CardPanel");
    }
};

const PhoneScreen kPhones[] = {
    {"844x390 at 3 (drawn at 2)", 844, 390, 2},
    {"915x412 at 2.625 (drawn at 2)", 915, 412, 2},
    {"844x390 at 1", 844, 390, 1},
};

// Each panel a phone player meets, shown as they meet it and checked at every phone size in every
// language: the shop's three tabs and the list's last page (locked rows), and the box's reveal,
// its cards and the run's card panel.
TEST_F(PhoneLayout, ThePanelsAreFingerSizedOnEveryPhoneInEveryLanguage) {
    const struct {
        const char* name;
        void (PhoneLayout::*showAndCheck)();
    } panels[] = {
        {"the shop's tabs, rows and buttons", &PhoneLayout::CheckShop},
        {"the reveal and the card panel", &PhoneLayout::CheckRevealAndCards},
    };
    for (const auto& panel : panels)
        for (const PhoneScreen& phone : kPhones)
            for (int language = 0; language < 4; ++language) {
                SCOPED_TRACE(std::string(panel.name) + ", " + phone.name + ", language " +
                             std::to_string(language));
                TearDown();
                SetUp();
                InstallPhone(screen, phone);
                Lobby(language);
                (this->*panel.showAndCheck)();
            }
}

// A desktop window (and the headless default) keeps the panels' own layout: the phone layout is
// for small screens only.
TEST_F(PhoneLayout, ADesktopWindowKeepsThePanelsOwnLayout) {
    for (const PhoneScreen& desk :
         {PhoneScreen{"1280x720", 1280, 720, 1}, PhoneScreen{"2560x1440 at 2", 1280, 720, 2},
          PhoneScreen{"1920x1080", 1920, 1080, 1}}) {
        SCOPED_TRACE(desk.name);
        TearDown();
        SetUp();
        InstallPhone(screen, desk);
        Lobby(0);
        for (const char* panel : {"Canvas/Shop", "Canvas/CardPanel", "Canvas/BoxReveal"})
            EXPECT_FALSE(Get<ScreenLayout>(panel).phoneApplied()) << panel;
        EXPECT_EQ(Get<RectTransform>("Canvas/Shop/Tab0").sizeDelta.y, 78);
    }
}

}  // namespace
}  // namespace qv::testing
