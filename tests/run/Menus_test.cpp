// The lobby's and the run's small panels on the real game scene: the settings panel and what its
// buttons do to the pause counter, the sound switches, the quit panel, the unlock panel, the
// ads-error and review panels, the way back to the start scene, and the UI pulse and turn.
#include <gtest/gtest.h>

#include <algorithm>

#include "ads/ADManager.h"
#include "persistence/GPGSManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/services/RecordingGameServices.h"
#include "platform/services/RecordingHost.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/SoundManager.h"
#include "presentation/UIAnim.h"
#include "support/SceneFixture.h"

namespace qv::testing {
namespace {

class Menus : public SceneFixture {
  protected:
    // The game scene's lobby with both tutorials done (settings and panels open).
    void Lobby() {
        engine->LoadSceneNow(1);
        Step();
        DataManager::Instance()->tutorial = {true, true};
    }
    int PauseCount() {
        return SaveAndLoad::Instance()
            ->Type()
            .FindField("timeScaleZeroNumber")
            ->get(*SaveAndLoad::Instance())
            .get<int>();
    }
    bool Shown(const std::string& path) { return Path(path)->activeInHierarchy(); }
    const std::string& TextAt(const std::string& path) { return Get<Text>(path).text; }
    int Clicks() { return static_cast<int>(audio.RecordsOf("clickClip").size()); }
};

// Each way of opening and closing the settings panel, and the pause counter after each step.
TEST_F(Menus, SettingsPanelButtonsAndThePauseCounter) {
    struct Move {
        const char* action;  // "open", "back", "resume", "giveup"
        bool panel, giveUp, languageRow;
        int pauses;
    };
    struct Case {
        const char* name;
        bool inRun;
        std::vector<Move> steps;
    };
    const Case cases[] = {
        {"lobby: open and resume",
         false,
         {{"open", true, false, true, 0}, {"resume", false, false, true, 0}}},
        {"run: open and resume", true, {{"open", true, true, false, 1}, {"resume", false, true, false, 0}}},
        {"run: back key and resume",
         true,
         {{"back", true, true, false, 1}, {"resume", false, true, false, 0}}},
        // Give-up unpauses once and the result screen pauses again.
        {"run: open and give up", true, {{"open", true, true, false, 1}, {"giveup", false, true, false, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Lobby();
        GameManager& gm = Run();
        GameManager::gameStart = c.inRun;
        for (const Move& s : c.steps) {
            SCOPED_TRACE(s.action);
            const std::string a = s.action;
            if (a == "open") gm.ClickSettingButton();
            if (a == "back") engine->PressEscape();
            if (a == "resume") Click("Canvas/SettingPanel/Frame/Buttons/Resume");
            if (a == "giveup") Click("Canvas/SettingPanel/Frame/Buttons/GiveUp");
            Step(1);
            EXPECT_EQ(Path("Canvas/SettingPanel")->activeSelf(), s.panel);
            if (s.panel) {
                EXPECT_EQ(Path("Canvas/SettingPanel/Frame/Buttons/GiveUp")->activeSelf(), s.giveUp);
                EXPECT_EQ(Path("Canvas/SettingPanel/Frame/Language")->activeSelf(), s.languageRow);
            }
            EXPECT_EQ(PauseCount(), s.pauses);
            EXPECT_EQ(engine->timeScale(), s.pauses > 0 ? 0 : 1);
        }
        if (std::string(c.name).find("give up") != std::string::npos) {
            EXPECT_TRUE(gm.gameOver);
            EXPECT_TRUE(Path("Canvas/ResultPanel")->activeSelf() ||
                        Path("Canvas/FoundBoxPanel")->activeSelf());
        }
    }
}

// The settings button does nothing during the first-run tutorial, or between the start button
// and the start of the run.
TEST_F(Menus, SettingsStayShutDuringTheTutorialAndTheStartAnimation) {
    Lobby();
    GameManager& gm = Run();
    DataManager::Instance()->tutorial = {false, false};
    gm.ClickSettingButton();
    EXPECT_FALSE(Path("Canvas/SettingPanel")->activeSelf());
    DataManager::Instance()->tutorial = {true, true};
    gm.cantOpenSetting = true;
    gm.ClickSettingButton();
    EXPECT_FALSE(Path("Canvas/SettingPanel")->activeSelf());
    EXPECT_EQ(PauseCount(), 0);
}

// Each switch flips its flag, sets its source's volume at once (click first, at the old volume),
// shows the off or on picture, and is stored with the next save: a new start reads it back and
// applies it to the source.
TEST_F(Menus, SoundSwitchesSetTheSourcesAndAreStoredWithTheProfile) {
    Lobby();
    GameManager& gm = Run();
    SoundManager& sound = *SoundManager::Instance();
    gm.ClickSettingButton();
    Step();
    struct Case {
        const char* button;
        bool music;
        float offVolume, onVolume;
    } cases[] = {{"Canvas/SettingPanel/Frame/Music", true, 0, 0.65f},
                 {"Canvas/SettingPanel/Frame/Effects", false, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        AudioSource& source = c.music ? *sound.BGMSource : *sound.SFXSource;
        bool& off = c.music ? DataManager::Instance()->bgmOff : DataManager::Instance()->sfxOff;
        const int clicks = Clicks();
        Click(c.button);
        Step();
        EXPECT_TRUE(off);
        EXPECT_FLOAT_EQ(source.volume, c.offVolume);
        EXPECT_EQ(Get<Image>(c.button).sprite.name, "ui_button_grey");
        EXPECT_EQ(Clicks(), clicks + 1);
        Click(c.button);
        Step();
        EXPECT_FALSE(off);
        EXPECT_FLOAT_EQ(source.volume, c.onVolume);
        EXPECT_EQ(Get<Image>(c.button).sprite.name, "ui_button_green");
    }
    // With effects off a click is silent.
    Click("Canvas/SettingPanel/Frame/Effects");
    Step();
    audio.ClearRecords();
    gm.ChangeSoundState(true);  // music off, with a click at effects volume 0
    ASSERT_FALSE(audio.RecordsOf("clickClip").empty());
    EXPECT_FLOAT_EQ(audio.RecordsOf("clickClip").back().volume, 0);
    SaveAndLoad::Instance()->SaveData();

    // A new start of the application on the same store.
    TearDown();
    SetUp();
    Lobby();
    EXPECT_TRUE(DataManager::Instance()->bgmOff);
    EXPECT_TRUE(DataManager::Instance()->sfxOff);
    EXPECT_FLOAT_EQ(SoundManager::Instance()->BGMSource->volume, 0);
    EXPECT_FLOAT_EQ(SoundManager::Instance()->SFXSource->volume, 0);
    Run().ClickSettingButton();
    EXPECT_EQ(Get<Image>("Canvas/SettingPanel/Frame/Music").sprite.name, "ui_button_grey");
    EXPECT_EQ(Get<Image>("Canvas/SettingPanel/Frame/Effects").sprite.name, "ui_button_grey");
}

// Every way of opening the settings shows the switches as the profile has them: a switch turned
// off elsewhere (a profile loaded, a cloud copy taken) never shows as on.
TEST_F(Menus, EveryWayIntoTheSettingsShowsTheSwitchesAsStored) {
    struct Case {
        const char* way;
        bool inRun;
    } cases[] = {{"gear", false}, {"gear", true}, {"back", true}, {"language", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.way) + (c.inRun ? " in a run" : " in the lobby"));
        TearDown();
        SetUp();
        Lobby();
        GameManager& gm = Run();
        GameManager::gameStart = c.inRun;
        for (const char* button : {"Canvas/SettingPanel/Frame/Music", "Canvas/SettingPanel/Frame/Effects"})
            Get<Image>(button).sprite = SpriteRef("ui_button_green");
        DataManager::Instance()->bgmOff = true;
        DataManager::Instance()->sfxOff = true;
        const std::string way = c.way;
        if (way == "gear") gm.ClickSettingButton();
        if (way == "back") engine->PressEscape();
        // A new language reloads the scene and opens the settings again on the new one.
        if (way == "language") gm.ClickLanguageButton((SaveAndLoad::languageNum + 1) % 4);
        Step(way == "language" ? 4 : 1);
        ASSERT_TRUE(Path("Canvas/SettingPanel")->activeSelf());
        EXPECT_EQ(Get<Image>("Canvas/SettingPanel/Frame/Music").sprite.name, "ui_button_grey");
        EXPECT_EQ(Get<Image>("Canvas/SettingPanel/Frame/Effects").sprite.name, "ui_button_grey");
    }
}

// The back key in the lobby opens the quit panel; no closes it without touching game time, yes
// ends the application (a quit with the profile saved).
TEST_F(Menus, QuitPanelYesAndNoOutsideARun) {
    Lobby();
    engine->PressEscape();
    Step();
    ASSERT_TRUE(Path("Canvas/QuitPanel")->activeSelf());
    EXPECT_EQ(TextAt("Canvas/QuitPanel/Frame/Question"), "你要退出游戏吗?");
    Click("Canvas/QuitPanel/Frame/No");
    Step();
    EXPECT_FALSE(Path("Canvas/QuitPanel")->activeSelf());
    EXPECT_EQ(PauseCount(), 0);
    EXPECT_EQ(engine->timeScale(), 1);

    DataManager::Instance()->currentGold = 1234;
    engine->PressEscape();
    Step();
    Click("Canvas/QuitPanel/Frame/Yes");
    Step();
    EXPECT_TRUE(engine->quitRequested());
    EXPECT_EQ(store.GetDouble("0"), 1234);
}

// The way back to the start scene loads scene 0.
TEST_F(Menus, RankButtonLeadsBackToTheStartScene) {
    Lobby();
    Click("Canvas/TopRight/RankButton");
    Step(2);
    EXPECT_EQ(engine->activeSceneIndex(), 0);
    EXPECT_NE(Path("Canvas/StartButton"), nullptr);
}

// A gate passed before the second tutorial is done waits: the unlock panel shows at the first
// scene start after it is done, once, in the player's language.
TEST_F(Menus, UnlockPanelOnlyOnceTheSecondTutorialIsDone) {
    struct Case {
        bool pending, secondTutorial, shown;
    } cases[] = {{false, true, false}, {true, false, false}, {true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "pending " << c.pending << ", second tutorial " << c.secondTutorial);
        TearDown();
        SetUp();
        Lobby();
        DataManager::Instance()->tutorial = {true, c.secondTutorial};
        GameManager::unlockPanelOpen = c.pending;
        SaveAndLoad::languageNum = 2;
        engine->LoadSceneNow(1);
        Step();
        EXPECT_EQ(Path("Canvas/UnlockPanel")->activeSelf(), c.shown);
        EXPECT_EQ(GameManager::unlockPanelOpen, c.pending && !c.shown);
        if (c.shown) {
            EXPECT_EQ(TextAt("Canvas/UnlockPanel/Frame/UnlockText"), "Echipament deblocat!");
            Click("Canvas/UnlockPanel/Frame/Close");
            Step();
            EXPECT_FALSE(Path("Canvas/UnlockPanel")->activeSelf());
            engine->LoadSceneNow(1);
            Step();
            EXPECT_FALSE(Path("Canvas/UnlockPanel")->activeSelf()) << "shown twice";
        }
    }
}

// The panels' own texts in each language; Chinese in the Chinese font, and the ads-error text,
// which has no Chinese or Romanian version, in English with the element's own font.
TEST_F(Menus, PanelTextsInEveryLanguage) {
    struct Case {
        int language;
        const char *unlock, *adsError, *review, *yes, *no;
        const char* font;
    } cases[] = {
        {0, "New Item unlocked!", "Ads are available 20 times per day.\nAds will refresh every 24 hours.",
         "Rate us!", "Yes!", "Nope", ""},
        {1, "새로운 아이템이 언락됨!",
         "하루에 광고가 최대 20번 송출됩니다.\n각 광고는 24시간 이후 다시 정상 재생 됩니다.",
         "리뷰 남겨줄래?", "응!", "아니오", ""},
        {2, "Echipament deblocat!", "Ads are available 20 times per day.\nAds will refresh every 24 hours.",
         "Ne evalua!", "Da!", "Nu", ""},
        {3, "解锁新装备!", "Ads are available 20 times per day.\nAds will refresh every 24 hours.",
         "给我们评分!", "是!", "没有", "arialFont"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        TearDown();
        SetUp();
        Lobby();
        SaveAndLoad::languageNum = c.language;
        GameManager& gm = Run();
        GameManager::unlockPanelOpen = true;
        gm.OpenUnlockPanel();
        gm.OpenAdsErrorPanel();
        gm.OpenReviewPanel();
        EXPECT_EQ(TextAt("Canvas/UnlockPanel/Frame/UnlockText"), c.unlock);
        EXPECT_EQ(Get<Text>("Canvas/UnlockPanel/Frame/UnlockText").font.name, c.font);
        EXPECT_EQ(TextAt("Canvas/AdsErrorPanel/Frame/AdsErrorText"), c.adsError);
        EXPECT_EQ(Get<Text>("Canvas/AdsErrorPanel/Frame/AdsErrorText").font.name, "");
        EXPECT_EQ(TextAt("Canvas/ReviewPanel/Frame/Explanation"), c.review);
        EXPECT_EQ(TextAt("Canvas/ReviewPanel/Frame/Yes/Label"), c.yes);
        EXPECT_EQ(TextAt("Canvas/ReviewPanel/Frame/No/Label"), c.no);
        for (const char* t : {"Canvas/ReviewPanel/Frame/Explanation", "Canvas/ReviewPanel/Frame/Yes/Label",
                              "Canvas/ReviewPanel/Frame/No/Label"})
            EXPECT_EQ(Get<Text>(t).font.name, c.font) << t;
        for (const char* close : {"Canvas/UnlockPanel/Frame/Close", "Canvas/AdsErrorPanel/Frame/Close",
                                  "Canvas/ReviewPanel/Frame/No"})
            Click(close);
        Step();
        for (const char* panel : {"Canvas/UnlockPanel", "Canvas/AdsErrorPanel", "Canvas/ReviewPanel"})
            EXPECT_FALSE(Path(panel)->activeSelf()) << panel;
    }
}

// The review question comes at the lobby after a record run from the third run on, at most once
// a sitting, never while the unlock panel is up, and never again once answered either way.
TEST_F(Menus, TheReviewPanelOpensAfterARecordRunAndNeverAgainOnceAnswered) {
    struct Case {
        const char* name;
        bool record;
        int runs;
        bool tutorialDone, answered, unlock, shown;
    } cases[] = {
        {"record on the third run", true, 3, true, false, false, true},
        {"no record", false, 5, true, false, false, false},
        {"record on the second run", true, 2, true, false, false, false},
        {"record during the tutorial", true, 4, false, false, false, false},
        {"already answered", true, 6, true, true, false, false},
        {"the unlock panel comes first", true, 4, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Lobby();
        DataManager& p = *DataManager::Instance();
        p.tutorial = {true, c.tutorialDone};
        p.playNumber = c.runs;
        p.reviewPanelOpen = c.answered;
        p.farthestDistance = 100;
        GameManager& gm = Run();
        gm.distance = c.record ? 150.0f : 50.0f;
        gm.SetResultText();
        GameManager::unlockPanelOpen = c.unlock;
        engine->LoadSceneNow(1);  // the lab button's reload
        Step();
        EXPECT_EQ(Path("Canvas/ReviewPanel")->activeSelf(), c.shown);
        if (c.unlock) {
            // It waits for the unlock panel to close and the next record.
            EXPECT_TRUE(GameManager::reviewPanelDue);
        }
    }

    // Asked once a sitting: a second record in the same sitting does not ask again.
    Path("Canvas/UnlockPanel")->SetActive(false);
    DataManager::Instance()->tutorial = {true, true};
    DataManager::Instance()->reviewPanelOpen = false;
    GameManager::unlockPanelOpen = false;
    engine->LoadSceneNow(1);
    Step();
    ASSERT_TRUE(Path("Canvas/ReviewPanel")->activeSelf());
    Click("Canvas/ReviewPanel/Frame/No");
    Step();
    EXPECT_FALSE(Path("Canvas/ReviewPanel")->activeSelf());
    EXPECT_TRUE(DataManager::Instance()->reviewPanelOpen);
    EXPECT_EQ(store.GetBool("11"), true) << "the answer is saved at once";
    DataManager::Instance()->reviewPanelOpen = false;
    Run().distance = 100000;
    Run().SetResultText();
    engine->LoadSceneNow(1);
    Step();
    EXPECT_FALSE(Path("Canvas/ReviewPanel")->activeSelf());
}

TEST_F(Menus, ReviewYesOpensTheStorePageAndClosesThePanel) {
    RecordingHostActivity host(*engine);
    engine->SetService<HostActivity>(&host);
    Lobby();
    Run().OpenReviewPanel();
    Step();
    Click("Canvas/ReviewPanel/Frame/Yes");
    Step();
    EXPECT_FALSE(Path("Canvas/ReviewPanel")->activeSelf());
    EXPECT_TRUE(DataManager::Instance()->reviewPanelOpen);
    ASSERT_EQ(host.openedAddresses.size(), 1u);
    EXPECT_EQ(host.openedAddresses[0], "https://quorvid.example.org/store/quorvid");
    engine.reset();  // before the host it uses
}

// The pulse follows game time, so it stands still while the game is paused; it stops when its
// element is hidden and goes on from where it was, in the same direction, when shown again.
TEST_F(Menus, PulseStandsStillWhilePausedAndStopsWhenHidden) {
    Lobby();
    GameObject* badge = Path("Canvas/UnlockPanel/Frame/Badge");
    const UIAnim& anim = *badge->GetComponent<UIAnim>();
    ASSERT_EQ(anim.type, 0);
    Path("Canvas/UnlockPanel")->SetActive(true);
    Step(6);
    const float grown = badge->transform.localScale.x;
    EXPECT_GT(grown, 1.0f);
    EXPECT_LT(grown, anim.Endsize);
    // Paused: the pulse stands still.
    SaveAndLoad::Instance()->TimeScaleStopController();
    Step(30);
    EXPECT_FLOAT_EQ(badge->transform.localScale.x, grown);
    SaveAndLoad::Instance()->TimeScaleRestoreController();
    // Past the large end it shrinks back.
    StepSeconds(anim.AnimTime);
    EXPECT_FALSE(anim.isToEnd);
    const float shrinking = badge->transform.localScale.x;
    EXPECT_LT(shrinking, anim.Endsize);
    // Hidden: no change; shown again: a shrink from the large end.
    Path("Canvas/UnlockPanel")->SetActive(false);
    Step(20);
    EXPECT_FLOAT_EQ(badge->transform.localScale.x, shrinking);
    Path("Canvas/UnlockPanel")->SetActive(true);
    Step(1);
    EXPECT_FALSE(anim.isToEnd);
    EXPECT_NEAR(badge->transform.localScale.x, anim.Endsize, 0.02f);
}

// The turn is one degree clockwise a frame while shown (per frame, paused or not), and stops when
// hidden; a pulse of Endsize 1 keeps the element's size.
TEST_F(Menus, TurnIsOneDegreeAFrameOnlyWhileShown) {
    Lobby();
    GameObject* rays = Path("Canvas/UnlockPanel/Frame/Rays");
    ASSERT_EQ(rays->GetComponent<UIAnim>()->type, 1);
    const float start = rays->transform.localEulerAngles.z;
    Path("Canvas/UnlockPanel")->SetActive(true);
    EXPECT_NEAR(rays->transform.localEulerAngles.z, start - 1, 1e-3f);  // the routine's first step
    Step(10);
    EXPECT_NEAR(rays->transform.localEulerAngles.z, start - 11, 1e-3f);  // the showing frame and ten more
    Path("Canvas/UnlockPanel")->SetActive(false);
    Step(10);
    EXPECT_NEAR(rays->transform.localEulerAngles.z, start - 11, 1e-3f);

    UIAnim& badge = *Path("Canvas/UnlockPanel/Frame/Badge")->GetComponent<UIAnim>();
    badge.Endsize = 1;
    Path("Canvas/UnlockPanel")->SetActive(true);
    for (int i = 0; i < 90; ++i) {
        Step();
        ASSERT_FLOAT_EQ(badge.transform().localScale.x, 1) << i;
    }
}

}  // namespace
}  // namespace qv::testing

namespace qv::testing {
namespace {

// The settings panel in the lobby and during a run: every row (whatever rows are added to it) lies
// inside the panel and clear of the others, and the rows between the sound switches and the
// buttons share the room evenly, so the language row hidden in a run leaves no empty band.
TEST_F(Menus, SettingsRowsLieInsideThePanelApartAndEvenlySpaced) {
    for (bool inRun : {false, true}) {
        SCOPED_TRACE(inRun ? "in a run" : "in the lobby");
        TearDown();
        SetUp();
        Lobby();
        GameManager::gameStart = inRun;
        Run().ClickSettingButton();
        Step(30);  // past the opening pop
        GameObject* frame = Path("Canvas/SettingPanel/Frame");
        const Rect panel = RectTransform::CanvasRectOf(*frame);
        std::vector<std::pair<std::string, Rect>> rows;
        for (GameObject* row : frame->transform.children())
            if (row->activeSelf() && row->GetComponent<RectTransform>())
                rows.push_back({row->name, RectTransform::CanvasRectOf(*row)});
        ASSERT_GE(rows.size(), 5u);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Rect& r = rows[i].second;
            EXPECT_TRUE(r.x >= panel.x && r.y >= panel.y && r.xMax() <= panel.xMax() &&
                        r.yMax() <= panel.yMax())
                << rows[i].first << " leaves the panel";
            for (std::size_t j = i + 1; j < rows.size(); ++j)
                EXPECT_FALSE(r.Overlaps(rows[j].second)) << rows[i].first << " overlaps " << rows[j].first;
        }

        const std::string at = "Canvas/SettingPanel/Frame/";
        std::vector<Rect> stack;
        for (const char* row :
             {"Music", "Language", "CloudStatus", "SignInAgain", "SponsorBreaks", "Account", "Buttons"})
            if (Path(at + row)->activeSelf()) stack.push_back(RectTransform::CanvasRectOf(*Path(at + row)));
        EXPECT_EQ(Path(at + "Language")->activeSelf(), !inRun);
        ASSERT_GE(stack.size(), 3u);
        std::sort(stack.begin(), stack.end(), [](const Rect& a, const Rect& b) { return a.y < b.y; });
        std::vector<float> gaps;
        for (std::size_t i = 1; i < stack.size(); ++i) gaps.push_back(stack[i].y - stack[i - 1].yMax());
        const auto [low, high] = std::minmax_element(gaps.begin(), gaps.end());
        EXPECT_GT(*low, 0);
        EXPECT_LE(*high - *low, 1.5f) << "gaps from " << *low << " to " << *high;
    }
}

// After a failed sign-in the settings panel offers another; its answer shows in the open panel,
// and a success takes the offer away.
TEST_F(Menus, AFailedSignInCanBeTriedAgainFromTheSettings) {
    RecordingGameServices services;
    services.Attach(*engine);
    services.authenticateReply = RecordingGameServices::Reply::Failure();
    engine->SetService<GameServices>(&services);
    Lobby();
    Step(3);
    ASSERT_FALSE(GPGSManager::Instance()->isLogin);
    Run().ClickSettingButton();
    Step(2);
    const std::string again = "Canvas/SettingPanel/Frame/SignInAgain";
    EXPECT_TRUE(Shown(again));
    EXPECT_EQ(TextAt(again + "/Label"), "重新登录") << "the game's first language";
    EXPECT_EQ(services.Count("Authenticate"), 1);

    // Failing again leaves the offer; a success removes it and the line says so.
    Click(again);
    Step(20);
    EXPECT_EQ(services.Count("Authenticate"), 2);
    EXPECT_TRUE(Shown(again));
    services.authenticateReply = RecordingGameServices::Reply::Success();
    services.authenticated = true;
    Click(again);
    Step(20);
    EXPECT_EQ(services.Count("Authenticate"), 3);
    EXPECT_TRUE(GPGSManager::Instance()->isLogin);
    EXPECT_FALSE(Shown(again));
    engine->SetService<GameServices>(nullptr);
}

}  // namespace
}  // namespace qv::testing
