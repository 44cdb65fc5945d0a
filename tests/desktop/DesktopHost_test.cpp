// The desktop host: sponsor breaks and the interstitial as panels in the game, the publisher
// panels and the package check answered from data, and addresses opened safely.
#include "platform/desktop/DesktopHost.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "ads/ADManager.h"
#include "ads/AdsManager.h"
#include "ads/PublisherPanels.h"
#include "app/ButtonPress.h"
#include "platform/desktop/AddressOpener.h"
#include "platform/ui/InterfaceInput.h"
#include "platform/ui/Text.h"
#include "support/SceneFixture.h"
#include "support/TempFolder.h"

namespace qv::testing {
namespace {

using AD = ADManager::ADName;

TEST(AddressOpener, OnlyPlainHttpsAddressesAreAccepted) {
    // Each entry breaks one rule: another scheme or none, an empty host, a host starting with a
    // dash that a command could read as an option, or a character such as a space, quote,
    // backslash, semicolon, dollar sign or newline. The last one fails only for its leading space.
    const char* refused[] = {"http://quorvid.example.org/",
                             "ftp://quorvid.example.org/",
                             "file:///etc/passwd",
                             "javascript:alert(1)",
                             "quorvid.example.org",
                             "https://",
                             "https:///path",
                             "https://-oProxyCommand=x/",
                             "https://quorvid.example.org/a b",
                             "https://quorvid.example.org/;rm -rf ~",
                             "https://quorvid.example.org/$(id)",
                             "https://quorvid.example.org/`id`",
                             "https://quorvid.example.org/a|b",
                             "https://quorvid.example.org/a\"b",
                             "https://quorvid.example.org/a'b",
                             "https://quorvid.example.org/a\nb",
                             "https://quorvid.example.org/a\\b",
                             "https://quorvid.example.org/<script>",
                             " https://quorvid.example.org/"};
    for (const char* a : refused) EXPECT_NE(CheckAddress(a), "") << a;
    // These are 28 + 3000 ordinary characters, so length is the only ground for refusal.
    EXPECT_NE(CheckAddress("https://quorvid.example.org/" + std::string(3000, 'a')), "");
    // The scheme is matched without regard to case, and a port, query, fragment and percent escape
    // are allowed. So are the ampersand and parentheses, which matter to a shell but not to a
    // launcher that takes an argument list.
    const char* accepted[] = {"https://quorvid.example.org/", "HTTPS://quorvid.example.org/privacy",
                              "https://quorvid.example.org/store?id=org.example&from=game#top",
                              "https://quorvid.example.org:8443/a(b)*,+=%20!"};
    for (const char* a : accepted) EXPECT_EQ(CheckAddress(a), "") << a;
}

TEST(DesktopHostConfig, TheShippedFileReadsInFull) {
    const auto c = DesktopHostConfig::Read(std::filesystem::path(QV_SOURCE_DATA_DIR) / "desktop_host.json");
    EXPECT_GT(c.fill.everySeconds, 0);
    EXPECT_GT(c.fill.perDay, 0);
    EXPECT_EQ(c.panelAnswers.SetZhuxiao, "-1");
    EXPECT_EQ(c.panelPages.Policy.rfind("https://", 0), 0u);
    ASSERT_EQ(c.sponsors.size(), 4u);
    for (int lang = 0; lang < 4; ++lang) {
        EXPECT_FALSE(c.texts.sponsorTitle.In(lang).empty()) << lang;
        EXPECT_FALSE(c.rewards.ShowVideo_GetMoney.In(lang).empty()) << lang;
        for (const auto& sponsor : c.sponsors) EXPECT_FALSE(sponsor.name.In(lang).empty()) << sponsor.icon;
    }
}

// A wrong type, a value out of its range or an unknown key refuses the file naming the field; the
// host then logs that and goes on with its defaults.
TEST(DesktopHostConfig, ABadFileIsRefusedNamingTheFieldAndTheDefaultsAreUsed) {
    struct Case {
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {R"({"videoSeconds": "5"})", "videoSeconds: expected number"},
        {R"({"videoSeconds": 0})", "videoSeconds"},
        {R"({"videoSecond": 5})", "unknown field \"videoSecond\""},
        {R"({"fill": {"perDay": 2.5}})", "fill: perDay"},
        {R"({"fill": {"everySeconds": -1}})", "fill: everySeconds"},
        {R"({"fill": {"daily": 3}})", "fill: unknown field \"daily\""},
        {R"({"panelAnswers": {"SetPolicy": 1}})", "panelAnswers: SetPolicy: expected text"},
        {R"({"panelPages": {"Shop": "https://a.example/"}})", "panelPages: unknown field \"Shop\""},
        {R"({"sponsors": [{"icon": "x", "name": {"en": "A"}}]})",
         "sponsors: [0]: name: unknown field \"en\""},
        {R"({"rewards": {"ShowVideo_GetGold": {"eng": "x"}}})",
         "rewards: unknown field \"ShowVideo_GetGold\""},
        {R"({"installedPackages": "org.example.a"})", "installedPackages: expected array"},
        {R"([])", "expected object"},
    };
    for (const Case& c : cases) {
        qv::test::TempFolder data;
        const auto file = data.path() / "desktop_host.json";
        std::ofstream(file) << c.file;
        try {
            DesktopHostConfig::Read(file);
            ADD_FAILURE() << "accepted: " << c.file;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.file << "\n" << e.what();
        }
        Engine engine;
        engine.SetDataDir(data.path());
        std::vector<std::string> lines;
        DesktopHost host(engine, [&](const std::string& l) { lines.push_back(l); });
        ASSERT_EQ(lines.size(), 1u) << c.file;
        EXPECT_EQ(lines[0].rfind("desktop host: " + file.string() + ": ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find("defaults are used"), std::string::npos) << lines[0];
        EXPECT_DOUBLE_EQ(host.config().videoSeconds, 5) << c.file;
        EXPECT_EQ(host.config().fill.perDay, DesktopHostConfig::Fill{}.perDay) << c.file;
    }
}

class Host : public SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        host = std::make_unique<DesktopHost>(*engine, [this](const std::string& l) { lines.push_back(l); });
        host->SetLauncher([this](const std::vector<std::string>& argv, std::string*) {
            launched.push_back(argv);
            return true;
        });
        engine->SetService<HostActivity>(host.get());
        engine->SetService<AdService>(host.get());
        engine->SetService<AdBreakSwitch>(host.get());
        engine->LoadSceneNow(1);
        Step();
        SaveAndLoad::languageNum = 0;
    }
    void TearDown() override {
        SceneFixture::TearDown();
        host.reset();
    }
    std::string TextAt(const std::string& path) { return Get<Text>(path).text; }
    double ClockSeconds() const {
        return static_cast<double>(clock.NowUtcTicks() - Clock::kUnixEpochTicks) / Clock::kTicksPerSecond;
    }
    bool AdsErrorShown() { return Path("Canvas/AdsErrorPanel")->activeSelf(); }
    void CloseAdsError() {
        Get<Button>("Canvas/AdsErrorPanel/Frame/Close").Click();
        Step();
    }
    bool Has(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::unique_ptr<DesktopHost> host;
    std::vector<std::string> lines;
    std::vector<std::vector<std::string>> launched;
};

TEST_F(Host, AnAddressIsOpenedAsOneArgumentOrRefused) {
    const std::string withQuery = "https://quorvid.example.org/store?a=1&b=(2)";
    EXPECT_TRUE(host->OpenAddress(withQuery));
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", withQuery}));
    for (const char* bad : {"http://quorvid.example.org/", "https://quorvid.example.org/;reboot",
                            "https://x.example/$(touch pwned)"}) {
        EXPECT_FALSE(host->OpenAddress(bad)) << bad;
        EXPECT_TRUE(Has(std::string("address refused")));
    }
    EXPECT_EQ(launched.size(), 1u) << "nothing refused reached the launcher";
    // A launcher that cannot start the browser is a logged failure, never a crash.
    host->SetLauncher([](const std::vector<std::string>&, std::string* why) {
        *why = "xdg-open: No such file or directory";
        return false;
    });
    EXPECT_FALSE(host->OpenAddress("https://quorvid.example.org/"));
    EXPECT_TRUE(Has("address not opened: https://quorvid.example.org/ (xdg-open: No such file"));
    // A stand-in for the opener (a run without a window): the game goes on, and the log says the
    // address was not opened, once, never that it was.
    host->SetLauncher([](const std::vector<std::string>&, std::string* note) {
        *note = "no window to open it from";
        return true;
    });
    lines.clear();
    EXPECT_TRUE(host->OpenAddress("https://quorvid.example.org/page"));
    EXPECT_TRUE(
        Has("address not opened, taken as opened (no window to open it from): "
            "https://quorvid.example.org/page"));
    EXPECT_FALSE(Has("address opened: https://quorvid.example.org/page"));
}

TEST_F(Host, AVideoPointShowsASponsorBreakInRealTimeThenReportsTheVideo) {
    int rewarded = 0;
    SaveAndLoad::Instance()->TimeScaleStopController();  // the result screen stops game time
    ADManager::ShowAD(AD::ShowVideo_GetX2Money, [&] { ++rewarded; });
    ASSERT_EQ(host->breakShown(), "sponsor");
    GameObject* screen = Path("SponsorBreak");
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->surviveLoads());
    EXPECT_EQ(TextAt("SponsorBreak/Frame/Title"), "Sponsor break");
    EXPECT_EQ(TextAt("SponsorBreak/Frame/Reward"), "Reward: the run's gold doubled");
    EXPECT_EQ(TextAt("SponsorBreak/Frame/Countdown"), "Reward in 5");
    EXPECT_FALSE(TextAt("SponsorBreak/Frame/Ad/Name").empty());
    StepSeconds(2.5);
    // The countdown rounds up: after 2.5 of 5 seconds, 2.5 remain and the panel shows 3.
    EXPECT_EQ(TextAt("SponsorBreak/Frame/Countdown"), "Reward in 3");
    EXPECT_EQ(rewarded, 0);
    // The total is now 5.1 seconds, just past the end of the break, so the callback has run
    // exactly once.
    StepSeconds(2.6);
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(host->breakShown(), "");
    // breakShown is empty as soon as the break ends, but the panel object is looked for only after
    // one more step, which lets its removal take effect.
    Step();
    EXPECT_EQ(Path("SponsorBreak"), nullptr);

    // Closed before the end: no report, and a second point meanwhile shows no second break.
    ADManager::ShowAD(AD::ShowVideo_GetMoney, [&] { rewarded += 10; });
    // The first break is still open here, so this request is logged and dropped rather than
    // queued.
    ADManager::ShowAD(AD::ShowVideo_GetBox, nullptr);
    EXPECT_TRUE(Has("asked for while a break is shown"));
    Step();
    Get<Button>("SponsorBreak/Frame/Close").Click();
    // Six seconds is longer than a whole break. A closed break that still paid would raise
    // rewarded from 1 to 11.
    StepSeconds(6);
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(host->breakShown(), "");

    // Points without a video are only logged.
    ADManager::ShowAD(AD::ShowSetting, nullptr);
    EXPECT_TRUE(Has("desktop host: ShowSetting"));
    EXPECT_EQ(host->breakShown(), "");
}

// A player cannot reach the screen under a break, and neither can the driver or the bot.
TEST_F(Host, ButtonsUnderABreakCannotBePressed) {
    GameObject& restart = *Path("Canvas/ResultPanel/Body/Restart");
    Path("Canvas/ResultPanel")->SetActive(true);
    // A returning player at a run's end: no title panel, no tutorial step.
    Path("Canvas/TitlePanel")->SetActive(false);
    Path("Canvas/Tutorial/Step0")->SetActive(false);
    InterfaceInput::Install(*engine);  // the pointer's router, as the program has it
    Step();
    {
        std::string why;
        ASSERT_TRUE(ButtonPressable(*engine, restart)) << (PressButton(*engine, restart, &why), why);
    }
    ADManager::ShowAD(AD::ShowVideo_GetX2Money, nullptr);
    EXPECT_FALSE(ButtonPressable(*engine, restart));
    std::string why;
    EXPECT_FALSE(PressButton(*engine, restart, &why));
    EXPECT_EQ(why.rfind("Canvas/ResultPanel/Body/Restart: covered at its centre by SponsorBreak", 0), 0u)
        << why;
    EXPECT_TRUE(ButtonPressable(*engine, *Path("SponsorBreak/Frame/Close")));
    StepSeconds(5.2);
    EXPECT_TRUE(ButtonPressable(*engine, restart));
}

TEST_F(Host, WithTheBreaksOffAVideoCountsAsWatchedAtOnce) {
    std::vector<bool> stored;
    host->SetBreaksOffStore([&](bool off) { stored.push_back(off); });
    host->SetBreaksOff(true);
    // Switching the breaks off passes the new setting to the store exactly once, which is how the
    // choice can be kept.
    EXPECT_EQ(stored, std::vector<bool>{true});
    int rewarded = 0;
    ADManager::ShowAD(AD::ShowVideo_GetBox, [&] { ++rewarded; });
    EXPECT_EQ(host->breakShown(), "");
    // The callback is checked after a step, so it need not have run inside ShowAD itself.
    Step();
    EXPECT_EQ(rewarded, 1);
    // The same switch is tested through the other route, AdsManager, whose reward 1 sets the
    // supply timer.
    AdsManager::Instance()->ShowRewardAds(1);
    Step(2);
    EXPECT_FLOAT_EQ(DataManager::Instance()->supplyAdsLeftTime, 1800) << "the supply box came at once";
    EXPECT_EQ(Path("SponsorBreak"), nullptr);
}

TEST_F(Host, TheInterstitialIsAShortBreakClosedByItsButtonAndLoadedAgain) {
    AdsManager& ads = *AdsManager::Instance();
    ads.ShowAdmobFullBanner();
    EXPECT_EQ(Path("AdBreak"), nullptr) << "not loaded yet";
    // The interstitial becomes ready only after some time has passed; the call made before that
    // showed nothing and was not remembered.
    StepSeconds(1.1);
    ASSERT_TRUE(ads.InterstitialLoaded());
    ads.ShowAdmobFullBanner();
    ASSERT_EQ(host->breakShown(), "interstitial");
    EXPECT_EQ(TextAt("AdBreak/Frame/Title"), "A short break");
    EXPECT_EQ(TextAt("AdBreak/Frame/Wait"), "Close in 3");
    // The close button stays hidden while the countdown runs; at the end the two swap, the button
    // appearing and the wait text going.
    EXPECT_FALSE(Path("AdBreak/Frame/Close")->activeSelf());
    // It stays over the scene loaded right after it (the restart).
    engine->LoadScene(1);
    // The load was only requested above and happens during these steps, so finding the panel
    // afterwards shows that it outlived the scene change and kept counting.
    StepSeconds(3.1);
    ASSERT_NE(Path("AdBreak"), nullptr);
    EXPECT_TRUE(Path("AdBreak/Frame/Close")->activeSelf());
    EXPECT_FALSE(Path("AdBreak/Frame/Wait")->activeSelf());
    const int loads = ads.interstitialLoads;
    Get<Button>("AdBreak/Frame/Close").Click();
    // The new load is requested within the click itself, before any step. It then needs its own
    // second or so before InterstitialLoaded is true again.
    EXPECT_EQ(ads.interstitialLoads, loads + 1) << "loaded again once closed";
    Step();
    EXPECT_EQ(Path("AdBreak"), nullptr);
    StepSeconds(1.1);
    EXPECT_TRUE(ads.InterstitialLoaded());
}

TEST_F(Host, PanelsAndThePackageCheckAreAnsweredFromTheConfiguration) {
    engine->InstantiateJson(Json::parse(R"({"name": "Panels", "children": [
        {"name": "Policy", "components": [{"type": "Button"}, {"type": "PolicyManager"}]},
        {"name": "Removal", "components": [{"type": "Button"}, {"type": "ZhuxiaoManager"}]},
        {"name": "Mail", "components": [{"type": "Text"}, {"type": "EmailManager", "EmailNum": "Panels/Mail"}]}]})"),
                            "test");
    Step(2);
    EXPECT_TRUE(Path("Panels/Policy")->activeSelf());
    EXPECT_FALSE(Path("Panels/Removal")->activeSelf());
    EXPECT_EQ(TextAt("Panels/Mail"), "Support e-mail: support@quorvid.example.org");
    Get<Button>("Panels/Policy").Click();
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0][1], "https://quorvid.example.org/privacy");

    EXPECT_FALSE(host->HasLaunchIntent("org.example.quorvid.pocketlab"));
    EXPECT_THROW(host->CallActivity("NoSuchMethod", {}), HostError);
}

// The fill rule: each offer has a video at most once every ten minutes, and twenty a day over all
// offers; with none ready the game's ad-error panel opens and nothing is granted. It holds with the
// breaks off too, and only a video watched to the end counts.
TEST_F(Host, AVideoIsReadyOncePerOfferEveryTenMinutesAndTwentyADay) {
    const auto& fill = host->config().fill;
    ASSERT_DOUBLE_EQ(fill.everySeconds, 600);
    ASSERT_EQ(fill.perDay, 20);
    int gold = 0, boxes = 0;
    auto goldVideo = [&] { ADManager::ShowAD(AD::ShowVideo_GetMoney, [&] { ++gold; }); };
    auto boxVideo = [&] { ADManager::ShowAD(AD::ShowVideo_GetBox, [&] { ++boxes; }); };

    // Closed early: not counted, the next press has a video.
    goldVideo();
    ASSERT_EQ(host->breakShown(), "sponsor");
    Step();
    Get<Button>("SponsorBreak/Frame/Close").Click();
    Step();
    goldVideo();
    ASSERT_EQ(host->breakShown(), "sponsor");
    StepSeconds(5.2);
    ASSERT_EQ(gold, 1);
    const double firstWatch = ClockSeconds();

    // Watched: none for that offer for ten minutes, the other offer still has one.
    goldVideo();
    EXPECT_EQ(host->breakShown(), "");
    Step(2);
    EXPECT_TRUE(AdsErrorShown());
    EXPECT_EQ(TextAt("Canvas/AdsErrorPanel/Frame/AdsErrorText"),
              "Ads are available 20 times per day.\nAds will refresh every 24 hours.");
    EXPECT_TRUE(Has("no video ready for ShowVideo_GetMoney (the next one in 600 s)"));
    CloseAdsError();
    EXPECT_FALSE(AdsErrorShown());
    boxVideo();
    EXPECT_EQ(host->breakShown(), "sponsor");
    StepSeconds(5.2);
    EXPECT_EQ(boxes, 1);
    clock.AdvanceSeconds(590);
    goldVideo();
    Step(2);
    EXPECT_EQ(gold, 1);
    EXPECT_TRUE(AdsErrorShown());
    CloseAdsError();
    clock.AdvanceSeconds(10);
    goldVideo();
    EXPECT_EQ(host->breakShown(), "sponsor");
    StepSeconds(5.2);
    EXPECT_EQ(gold, 2);

    // Twenty a day, breaks off or on; the rewarded videos count with the points.
    host->SetBreaksOffWithoutStoring(true);
    while (gold + boxes < 20) {
        clock.AdvanceSeconds(600);
        goldVideo();
        Step(2);
        ASSERT_FALSE(AdsErrorShown()) << gold + boxes;
    }
    clock.AdvanceSeconds(600);
    AdsManager::Instance()->ShowRewardAds(1);
    Step(2);
    EXPECT_TRUE(AdsErrorShown()) << "the timed box's video is one of the twenty";
    EXPECT_TRUE(Has("no video ready for supplyBox (20 watched in the last 24 hours)"));
    EXPECT_FLOAT_EQ(DataManager::Instance()->supplyAdsLeftTime, 0);
    CloseAdsError();
    // A day after the first watch, one of the twenty is free again.
    clock.AdvanceSeconds(firstWatch + 24 * 3600 - 60 - ClockSeconds());
    boxVideo();
    Step(2);
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(AdsErrorShown());
    CloseAdsError();
    clock.AdvanceSeconds(61);
    boxVideo();
    Step(2);
    EXPECT_EQ(boxes, 2);
    EXPECT_FALSE(AdsErrorShown());
}

// The rule's memory goes through the store after each watched video and comes back at the next
// start, so restarting the game brings no new video; a time in the future (the clock set back)
// counts as a watch now.
TEST_F(Host, TheFillIsKeptAcrossStartsAndAWatchInTheFutureCountsAsNow) {
    Json stored;
    host->SetFillStore([&](const Json& s) { stored = s; });
    host->SetBreaksOffWithoutStoring(true);
    int gold = 0;
    ADManager::ShowAD(AD::ShowVideo_GetMoney, [&] { ++gold; });
    Step(2);
    ASSERT_EQ(gold, 1);
    ASSERT_TRUE(stored.is_object());

    DesktopHost next(*engine, nullptr);
    next.RestoreFill(stored);
    EXPECT_FALSE(next.VideoReady("ShowVideo_GetMoney"));
    EXPECT_TRUE(next.VideoReady("ShowVideo_GetBox"));
    clock.AdvanceSeconds(600);
    EXPECT_TRUE(next.VideoReady("ShowVideo_GetMoney"));

    const double now = ClockSeconds();
    next.RestoreFill(
        Json{{"lastWatched", {{"ShowVideo_GetMoney", now + 30 * 24 * 3600}}}, {"watched", Json::array()}});
    EXPECT_FALSE(next.VideoReady("ShowVideo_GetMoney"));
    clock.AdvanceSeconds(600);
    EXPECT_TRUE(next.VideoReady("ShowVideo_GetMoney"))
        << "ten minutes from the moment it was seen, not from its date";
    // What a hand-edited file holds that is not a time is dropped.
    next.RestoreFill(Json{{"lastWatched", {{"ShowVideo_GetMoney", "soon"}}}, {"watched", {1, "x", nullptr}}});
    EXPECT_TRUE(next.VideoReady("ShowVideo_GetMoney"));
}

}  // namespace
}  // namespace qv::testing
