// Turning the sponsor breaks off on the desktop: --no-ads is remembered in settings.json beside
// the other desktop choices, and with the breaks off a video offer rewards at once.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/Program.h"
#include "platform/core/Engine.h"
#include "support/TempFolder.h"

namespace qv {
namespace {

int RunScript(const test::TempFolder& save, const std::string& script, std::vector<std::string> extra,
              std::ostringstream& err) {
    std::vector<std::string> args = {
        "--headless", "--data", QV_SOURCE_DATA_DIR, "--save-dir", save.path().string(), "--script", "-"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::istringstream in(script);
    std::ostringstream out;
    return RunProgram(args, in, out, err);
}

TEST(NoAds, TheOptionIsKeptBesideTheOtherChoicesAndVideosRewardAtOnce) {
    test::TempFolder save;
    {
        std::ofstream f(save.path() / "settings.json");
        f << R"({"playerName": "Tester", "language": "eng"})";
    }
    std::ostringstream err;
    const char* goldVideo =
        "set DataManager DataManager.tutorial [true, true]\n"
        "click Canvas/StartButton\n"
        "frames 2\n"
        "click Canvas/TitlePanel\n"
        "wait 1\n"
        "click Canvas/Shop/Tab2\n"
        "frames 1\n"
        "click Canvas/Shop/SupplyDepotPanel/Offers/Row2/GoldVideo\n"
        "frames 2\n"
        "expect DataManager DataManager.currentGold == 15000\n"
        // The timed box is a video offer too: with --no-ads it comes at once, without a break.
        "set DataManager DataManager.supplyAdsLeftTime 0\n"
        "wait 1.1\n"
        "click Canvas/Shop/SupplyDepotPanel/Offers/Row0/SupplyBox\n"
        "frames 2\n"
        "expect-log supplyBox counted as watched (breaks off)\n"
        "expect Canvas/BoxReveal/ShowBoxPanel GameObject.activeSelf == true\n"
        "expect DataManager DataManager.supplyAdsLeftTime > 1790\n";
    ASSERT_EQ(RunScript(save, goldVideo, {"--no-ads"}, err), 0) << err.str();
    const Json settings = ParseJsonFile(save.path() / "settings.json");
    EXPECT_EQ(settings.value("noAds", false), true);
    EXPECT_EQ(settings.value("playerName", ""), "Tester");
    EXPECT_EQ(settings.value("language", ""), "eng");

    // Remembered: the next sitting has the breaks off without the option.
    ASSERT_EQ(
        RunScript(
            save,
            "set DataManager DataManager.tutorial [true, true]\n"
            "click Canvas/StartButton\n"
            "frames 2\n"
            "click Canvas/TitlePanel\n"
            "wait 1\n"
            "click Canvas/TopRight/SettingsButton\n"
            "frames 2\n"
            "expect Canvas/SettingPanel/Frame/SponsorBreaks/Label Text.text == \"Sponsor breaks: off\"\n",
            {}, err),
        0)
        << err.str();
}

// The gold video through the program as a player presses it: one video, then the ad-error panel
// for ten minutes of the game's clock, also after a restart and with the breaks off.
TEST(NoAds, TheGoldVideoIsReadyOnceEveryTenMinutesAcrossRestarts) {
    test::TempFolder save;
    std::ofstream(save.path() / "settings.json") << R"({"playerName": "Tester", "language": "eng"})";
    const std::string toDepot =
        "set DataManager DataManager.tutorial [true, true]\n"
        "click Canvas/StartButton\n"
        "frames 2\n"
        "click Canvas/TitlePanel\n"
        "wait 1\n"
        "click Canvas/Shop/Tab2\n"
        "frames 1\n";
    const std::string press =
        "click Canvas/Shop/SupplyDepotPanel/Offers/Row2/GoldVideo\n"
        "frames 2\n";
    std::ostringstream err;
    ASSERT_EQ(RunScript(save,
                        toDepot + press +
                            "expect DataManager DataManager.currentGold == 15000\n"
                            "expect Canvas/AdsErrorPanel GameObject.activeSelf == false\n" +
                            press +
                            "expect DataManager DataManager.currentGold == 15000\n"
                            "expect Canvas/AdsErrorPanel GameObject.activeSelf == true\n"
                            "expect-log no video ready for ShowVideo_GetMoney\n"
                            "click Canvas/AdsErrorPanel/Frame/Close\n"
                            "frames 1\n"
                            "restart-app\n" +
                            toDepot + press +
                            "expect DataManager DataManager.currentGold == 15000\n"
                            "expect Canvas/AdsErrorPanel GameObject.activeSelf == true\n"
                            "click Canvas/AdsErrorPanel/Frame/Close\n"
                            "frames 1\n"
                            "advance-clock 600\n" +
                            press + "expect DataManager DataManager.currentGold == 30000\n",
                        {"--no-ads"}, err),
              0)
        << err.str();
    const Json settings = ParseJsonFile(save.path() / "settings.json");
    ASSERT_TRUE(settings.contains("adFill"));
    EXPECT_EQ(settings["adFill"]["watched"].size(), 2u);
}

}  // namespace
}  // namespace qv
