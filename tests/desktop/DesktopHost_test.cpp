// The desktop host: sponsor breaks and the interstitial as panels in the game, the publisher
// panels and the package check answered from data, and addresses opened safely.
#include "platform/desktop/DesktopHost.h"

#include <gtest/gtest.h>

#include "../run/SceneFixture.h"
#include "ads/ADManager.h"
#include "ads/AdsManager.h"
#include "ads/PublisherPanels.h"
#include "app/ButtonPress.h"
#include "platform/desktop/AddressOpener.h"
#include "platform/ui/InterfaceInput.h"
#include "platform/ui/Text.h"

namespace qv::testing {
namespace {

using AD = ADManager::ADName;

TEST(AddressOpener, OnlyPlainHttpsAddressesAreAccepted) {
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
    EXPECT_NE(CheckAddress("https://quorvid.example.org/" + std::string(3000, 'a')), "");
    const char* accepted[] = {"https://quorvid.example.org/", "HTTPS://quorvid.example.org/privacy",
                              "https://quorvid.example.org/store?id=org.example&from=game#top",
                              "https://quorvid.example.org:8443/a(b)*,+=%20!"};
    for (const char* a : accepted) EXPECT_EQ(CheckAddress(a), "") << a;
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
    EXPECT_EQ(TextAt("SponsorBreak/Frame/Countdown"), "Reward in 3");
    EXPECT_EQ(rewarded, 0);
    StepSeconds(2.6);
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(host->breakShown(), "");
    Step();
    EXPECT_EQ(Path("SponsorBreak"), nullptr);

    // Closed before the end: no report, and a second point meanwhile shows no second break.
    ADManager::ShowAD(AD::ShowVideo_GetMoney, [&] { rewarded += 10; });
    ADManager::ShowAD(AD::ShowVideo_GetBox, nullptr);
    EXPECT_TRUE(Has("asked for while a break is shown"));
    Step();
    Get<Button>("SponsorBreak/Frame/Close").Click();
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
    EXPECT_EQ(stored, std::vector<bool>{true});
    int rewarded = 0;
    ADManager::ShowAD(AD::ShowVideo_GetBox, [&] { ++rewarded; });
    EXPECT_EQ(host->breakShown(), "");
    Step();
    EXPECT_EQ(rewarded, 1);
    AdsManager::Instance()->ShowRewardAds(1);
    Step(2);
    EXPECT_FLOAT_EQ(DataManager::Instance()->supplyAdsLeftTime, 1800) << "the supply box came at once";
    EXPECT_EQ(Path("SponsorBreak"), nullptr);
}

TEST_F(Host, TheInterstitialIsAShortBreakClosedByItsButtonAndLoadedAgain) {
    AdsManager& ads = *AdsManager::Instance();
    ads.ShowAdmobFullBanner();
    EXPECT_EQ(Path("AdBreak"), nullptr) << "not loaded yet";
    StepSeconds(1.1);
    ASSERT_TRUE(ads.InterstitialLoaded());
    ads.ShowAdmobFullBanner();
    ASSERT_EQ(host->breakShown(), "interstitial");
    EXPECT_EQ(TextAt("AdBreak/Frame/Title"), "A short break");
    EXPECT_EQ(TextAt("AdBreak/Frame/Wait"), "Close in 3");
    EXPECT_FALSE(Path("AdBreak/Frame/Close")->activeSelf());
    // It stays over the scene loaded right after it (the restart).
    engine->LoadScene(1);
    StepSeconds(3.1);
    ASSERT_NE(Path("AdBreak"), nullptr);
    EXPECT_TRUE(Path("AdBreak/Frame/Close")->activeSelf());
    EXPECT_FALSE(Path("AdBreak/Frame/Wait")->activeSelf());
    const int loads = ads.interstitialLoads;
    Get<Button>("AdBreak/Frame/Close").Click();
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

}  // namespace
}  // namespace qv::testing
