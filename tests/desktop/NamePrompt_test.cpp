// The display-name prompt and the settings panel's name and services rows, played as a player
// would through the driver: the first board asks once (OK keeps the name typed, cancel or Esc the
// account's), the name reaches settings.json and the board, an empty name or a bad address is
// refused in words, and a server chosen in the panel is used from the next start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Program.h"
#include "app/Replay.h"
#include "app/Script.h"
#include "app/Session.h"
#include "platform/desktop/CloudFolder.h"
#include "platform/desktop/DesktopGameServices.h"
#include "platform/desktop/DesktopSettings.h"
#include "platform/services/PlayerSettings.h"
#include "platform/ui/Text.h"
#include "support/TempFolder.h"

namespace qv {
namespace {

class NamePrompt : public ::testing::Test {
  protected:
    void Start(bool asks = true) {
        SessionSettings s;
        s.game.dataDir = QV_SOURCE_DATA_DIR;
        s.game.saveDir = dir.path() / "save";
        s.game.cloudDir = dir.path() / "cloud";
        s.game.askDisplayName = asks;
        s.game.language = 0;
        session = std::make_unique<Session>(s);
        std::string why;
        ASSERT_TRUE(session->Start(&why)) << why;
    }
    // Runs driver lines; the test fails with the script's message when one does.
    void Run(const std::string& text) {
        std::ostringstream out, err;
        Script script(*session, out, err);
        EXPECT_EQ(script.RunText(text, "session"), 0) << err.str() << out.str();
    }
    DesktopSettings Settings() const { return DesktopSettings::Load(dir.path() / "save"); }
    static std::string Quoted(const std::string& s) { return Json(s).dump(); }

    test::TempFolder dir;
    std::unique_ptr<Session> session;
};

// The title screen's board button, once signed in.
constexpr const char* kOpenBoard =
    "wait-until 10 GPGSManager GPGSManager.isLogin == true\n"
    "wait 0.5\n"
    "click Canvas/LeaderboardButton\n"
    "frames 2\n";

TEST_F(NamePrompt, TheFirstBoardAsksOnceAndShowsTheNameTyped) {
    Start();
    Run(std::string(kOpenBoard) + "expect TextPrompt GameObject.activeSelf == true\n" +
        "expect TextPrompt/Frame/Field TextField.value == " + Quoted(DesktopGameServices::DefaultPlayer()) +
        "\n");
    // The board waits for the answer.
    EXPECT_EQ(session->engine().FindPath("Canvas/LeaderboardScreen"), nullptr);
    Run("click TextPrompt/Frame/Clear\n"
        "frames 1\n"
        "type   Ş\n"
        "frames 1\n"
        "key backspace\n"
        "frames 1\n"
        "type \"김민준 Ștefan 王\"\n"
        "frames 1\n"
        "key enter\n"
        "frames 3\n"
        "expect-log settings: display name set\n"
        "wait-until 3 Canvas/LeaderboardScreen GameObject.activeSelf == true\n"
        "expect Canvas/LeaderboardScreen/Frame/Row0/Name Text.text == \"김민준 Ștefan 王\"\n"
        "click Canvas/LeaderboardScreen/Frame/Close\n"
        "frames 2\n"
        // Asked once: the next board opens at once.
        "click Canvas/LeaderboardButton\n"
        "frames 3\n"
        "wait-until 3 Canvas/LeaderboardScreen GameObject.activeSelf == true\n");
    EXPECT_EQ(session->engine().Find("TextPrompt"), nullptr);
    EXPECT_EQ(Settings().GetString("playerName"), "김민준 Ștefan 王");
    EXPECT_EQ(Settings().GetBool("nameAsked"), true);
    // The folder board keeps it as the player's name, keyed by the player's id, not the name.
    const auto scores = CloudFolder(dir.path() / "cloud", nullptr).Scores("quorvid_best_distance");
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_EQ(scores[0].player, "김민준 Ștefan 王");
}

TEST_F(NamePrompt, CancelOrEscKeepsTheAccountsNameAndIsNotAskedAgain) {
    for (const char* how : {"click TextPrompt/Frame/Cancel", "key escape"}) {
        SCOPED_TRACE(how);
        std::filesystem::remove_all(dir.path() / "save");
        Start();
        Run(std::string(kOpenBoard) + "type Someone Else\n" + how +
            "\n"
            "frames 2\n"
            "wait-until 3 Canvas/LeaderboardScreen GameObject.activeSelf == true\n");
        EXPECT_FALSE(Settings().GetString("playerName"));
        EXPECT_EQ(Settings().GetBool("nameAsked"), true);
        session->Shutdown();
        Start();
        Run(std::string(kOpenBoard) +
            "wait-until 3 Canvas/LeaderboardScreen GameObject.activeSelf == true\n");
        EXPECT_EQ(session->engine().Find("TextPrompt"), nullptr);
        session->Shutdown();
    }
}

TEST_F(NamePrompt, AnEmptyNameIsRefusedInWordsAndThePromptStays) {
    Start();
    Run(std::string(kOpenBoard) +
        "click TextPrompt/Frame/Clear\n"
        "type \"   \"\n"
        "click TextPrompt/Frame/Ok\n"
        "frames 2\n"
        "expect TextPrompt GameObject.activeSelf == true\n"
        "expect TextPrompt/Frame/Message Text.text == \"Type a name: it cannot be empty.\"\n");
    EXPECT_EQ(session->engine().FindPath("Canvas/LeaderboardScreen"), nullptr);
    EXPECT_FALSE(Settings().GetBool("nameAsked"));
}

TEST_F(NamePrompt, ScriptsAndBotsThatDoNotAskGoStraightToTheBoard) {
    Start(false);
    Run(std::string(kOpenBoard) + "wait-until 3 Canvas/LeaderboardScreen GameObject.activeSelf == true\n");
    EXPECT_EQ(session->engine().Find("TextPrompt"), nullptr);
}

// The settings panel of the lobby, on a profile past the tutorial.
constexpr const char* kOpenSettings =
    "frames 1\n"
    "set DataManager DataManager.tutorial [true, true]\n"
    "click Canvas/StartButton\n"
    "frames 2\n"
    "click Canvas/TitlePanel\n"
    "wait 0.6\n"
    "click Canvas/TopRight/SettingsButton\n"
    "frames 2\n";

TEST_F(NamePrompt, TheSettingsRowChangesTheNameTheStatusLineShows) {
    Start();
    Run(std::string(kOpenSettings) + "expect Canvas/SettingPanel/Frame/Account/Name/Label Text.text == " +
        Quoted("Name: " + DesktopGameServices::DefaultPlayer()) +
        "\n"
        "click Canvas/SettingPanel/Frame/Account/Name\n"
        "frames 2\n"
        "expect TextPrompt/Frame/Title Text.text == \"Your name on the boards\"\n"
        "click TextPrompt/Frame/Clear\n"
        "type Ann\n"
        "key enter\n"
        "wait 0.5\n"
        "expect Canvas/SettingPanel/Frame/Account/Name/Label Text.text == \"Name: Ann\"\n");
    EXPECT_EQ(Settings().GetString("playerName"), "Ann");
    const std::string status =
        session->engine().Find("Canvas/SettingPanel/Frame/CloudStatus")->GetComponent<Text>()->text;
    EXPECT_NE(status.find("signed in as Ann"), std::string::npos) << status;
}

TEST_F(NamePrompt, TheServicesRowTakesOnlyHttpAddressesForTheNextStart) {
    Start();
    Run(std::string(kOpenSettings) +
        "expect Canvas/SettingPanel/Frame/Account/Services/Label Text.text == \"Services: this computer\"\n"
        "click Canvas/SettingPanel/Frame/Account/Services\n"
        "frames 2\n"
        "type ftp://games.example\n"
        "key enter\n"
        "frames 1\n"
        "expect TextPrompt/Frame/Message Text.text == \"The address must begin with http:// or https://.\"\n"
        "click TextPrompt/Frame/Clear\n"
        "type https://games.example\n"
        "key enter\n"
        "frames 1\n"
        "expect TextPrompt/Frame/Message Text.text == "
        "\"The desktop game speaks http:// only: give the server's http:// address.\"\n"
        "click TextPrompt/Frame/Clear\n"
        "type http://127.0.0.1:9\n"
        "key enter\n"
        "frames 2\n"
        "expect Canvas/SettingPanel/Frame/Account/Services/Label Text.text == "
        "\"Services: this computer\\nnext start: http://127.0.0.1:9\"\n");
    EXPECT_EQ(Settings().GetString("servicesUrl"), "http://127.0.0.1:9");
    // Cleared again: back to this computer's folder, and the row says only that.
    Run("click Canvas/SettingPanel/Frame/Account/Services\n"
        "frames 2\n"
        "expect TextPrompt/Frame/Field TextField.value == \"http://127.0.0.1:9\"\n"
        "click TextPrompt/Frame/Clear\n"
        "click TextPrompt/Frame/Ok\n"
        "frames 2\n"
        "expect Canvas/SettingPanel/Frame/Account/Services/Label Text.text == \"Services: this computer\"\n");
    EXPECT_FALSE(Settings().GetString("servicesUrl"));
}

// A sitting that met the prompt replays to the same state: its recording says the prompt was
// shown, so the replay shows it too and the typed name and the presses after it land alike.
TEST_F(NamePrompt, ASittingThatMetThePromptReplaysToTheSameState) {
    const auto script = dir.path() / "sitting.qvs";
    std::ofstream(script) << kOpenBoard
                          << "click TextPrompt/Frame/Clear\n"
                             "type Zoë 김\n"
                             "key enter\n"
                             "wait 1\n"
                             "click Canvas/LeaderboardScreen/Frame/Close\n"
                             "frames 2\n"
                             "click Canvas/StartButton\n"
                             "wait 2\n";
    const auto recording = dir.path() / "sitting.qvrec";
    auto run = [&](std::vector<std::string> args, std::string* err) {
        std::istringstream in;
        std::ostringstream out, errs;
        const int code = RunProgram(args, in, out, errs);
        if (err) *err = errs.str() + out.str();
        return code;
    };
    const std::string data = QV_SOURCE_DATA_DIR;
    std::string why;
    ASSERT_EQ(run({"--headless", "--data", data, "--save-dir", (dir.path() / "a").string(), "--language",
                   "eng", "--ask-name", "--record", recording.string(), "--script", script.string()},
                  &why),
              0)
        << why;
    Recording r;
    ASSERT_TRUE(LoadRecording(recording, r, &why)) << why;
    EXPECT_EQ(r.header["namePrompt"], true);
    bool typed = false;
    for (const RecordedEvent& e : r.events) typed = typed || e.event.value("text", "") == "Zoë 김";
    EXPECT_TRUE(typed) << "the typed name is in the recording";
    EXPECT_EQ(DesktopSettings::Load(dir.path() / "a").GetString("playerName"), "Zoë 김");
    // Played on a fresh folder, the recording's digest is reached (the replay fails otherwise).
    EXPECT_EQ(run({"--headless", "--data", data, "--save-dir", (dir.path() / "b").string(), "--replay",
                   recording.string()},
                  &why),
              0)
        << why;
    // The replay met the prompt and answered it as the player did, in its own folder.
    EXPECT_EQ(DesktopSettings::Load(dir.path() / "b").GetString("playerName"), "Zoë 김");
    // A recording whose sitting did not meet it goes straight to the board on replay.
    std::ifstream in(recording);
    std::string header, rest, line;
    std::getline(in, header);
    while (std::getline(in, line)) rest += line + "\n";
    Json h = Json::parse(header);
    h["namePrompt"] = false;
    std::ofstream(recording, std::ios::trunc) << h.dump() << "\n" << rest;
    run({"--headless", "--data", data, "--save-dir", (dir.path() / "c").string(), "--replay",
         recording.string()},
        &why);
    EXPECT_FALSE(DesktopSettings::Load(dir.path() / "c").GetString("playerName"));
}

}  // namespace
}  // namespace qv
