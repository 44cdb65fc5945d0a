#include "persistence/GPGSManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/services/RecordingGameServices.h"
#include "support/GameFixture.h"

namespace qv::testing {
namespace {

using Reply = RecordingGameServices::Reply;

class Cloud : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        Install();
    }
    // Must follow every ResetEngine, since the services are attached to the engine then in place.
    // The new object also starts with default replies and an empty record, so custom replies have
    // to be set after this call.
    void Install() {
        services = std::make_unique<RecordingGameServices>();
        services->Attach(*engine);
        // The engine gets a bare pointer; the fixture's unique_ptr keeps ownership.
        engine->SetService<GameServices>(services.get());
    }
    // Profile, save and the cloud manager; the first frame runs its start (the sign-in).
    GPGSManager& MakeCloud(float playSeconds, bool loadFailed) {
        MakeProfile();
        engine->InstantiateJson(
            Json::parse(R"({"name": "GPGSManager", "components": [{"type": "GPGSManager"}]})"), "test");
        Step();
        // As the profile stands when the sign-in answers (the next frame).
        DataManager::Instance()->sumOfPlayTime = playSeconds;
        // A static flag, so it is written for every case, false included; otherwise a value from
        // an earlier case could decide this one.
        SaveAndLoad::errorOccur = loadFailed;
        return *GPGSManager::Instance();
    }
    // Compares whole lines, not parts of them: "Error" does not match "Error Writing game", which
    // keeps the failure cases below apart.
    bool Logged(const std::string& line) const {
        const auto& lines = engine->log().Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    std::unique_ptr<RecordingGameServices> services;
};

// The saved games are offered to a new or unreadable profile and to one with under 100 s of play.
TEST_F(Cloud, TheSelectionScreenFollowsTheSignInForNewOrShortProfiles) {
    // 99 and 100 s stand on either side of the limit, and 100 s with a failed load shows that an
    // unreadable profile gets the offer whatever its play time.
    struct Case {
        float played;
        bool loadFailed;
        bool offered;
    } cases[] = {
        {0, true, true}, {99, false, true}, {100, false, false}, {100, true, true}, {5000, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.played << " s, load failed " << c.loadFailed);
        ResetEngine();
        Install();
        // The copy chosen on the screen is read at once; what its reading does is tested below.
        services->readReply = Reply::None();
        GPGSManager& g = MakeCloud(c.played, c.loadFailed);
        Step(3);
        EXPECT_TRUE(g.isLogin);
        EXPECT_EQ(services->Count("Select \"Select saved game\" max 5 delete"), c.offered ? 1 : 0);
        EXPECT_FALSE(SaveAndLoad::errorOccur) << "cleared once the saved games were offered";
    }
}

// The copy the player chose is the one read; only a choice without a copy opens by the name,
// where the longest play time picks among the copies.
TEST_F(Cloud, TheChosenCopyIsReadWithoutOpeningByName) {
    const struct {
        bool choosesACopy;
        int opens;
    } cases[] = {{true, 0}, {false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choosesACopy ? "a copy" : "a name only");
        ResetEngine();
        Install();
        services->readReply = Reply::None();
        GPGSManager& g = MakeCloud(5000, false);
        Step(2);
        SavedGame chosen;
        // Both cases carry the name; the id alone tells a chosen copy from a bare name.
        chosen.name = GPGSManager::kSavedGameName;
        if (c.choosesACopy) chosen.id = "the second row";
        g.OnSavedGameSelected(SelectStatus::Selected, chosen);
        Step(3);
        EXPECT_EQ(services->Count("Open"), c.opens);
        EXPECT_EQ(services->Count("Read QuorvidSave"), 1);
    }
}

TEST_F(Cloud, AFailedSignInIsLoggedAndLaterSavesDoNothing) {
    // Set before MakeCloud, whose first frame already sends the sign-in.
    services->authenticateReply = Reply::Failure();
    GPGSManager& g = MakeCloud(5000, false);
    Step(2);
    EXPECT_FALSE(g.isLogin);
    EXPECT_TRUE(Logged("Login Fail"));
    g.SaveCloud();
    Step(2);
    EXPECT_EQ(services->Count("Open"), 0);
}

// A save is attempted about every 21 s of real time plus 5 s of game time, and only past 1200 s.
TEST_F(Cloud, TheSaveTimerSavesOnlyLongProfilesInItsRhythm) {
    GPGSManager& g = MakeCloud(1000, false);
    StepSeconds(60);
    EXPECT_TRUE(g.isLogin);
    EXPECT_EQ(services->Count("Commit"), 0) << "1000 s + 60 s of play is not past 1200 s";

    ResetEngine();
    Install();
    MakeCloud(3000, false);
    // One full round takes about 21 + 5 = 26 s, so 27 s holds the first save with a second to
    // spare. The next 26 s bring the total to 53 s, just past the second save at about 52 s and
    // well short of a third.
    StepSeconds(5 + 22);
    EXPECT_EQ(services->Count("Commit"), 1);
    EXPECT_EQ(services->Count("Open QuorvidSave cache-or-network longest-playtime"), 1);
    StepSeconds(26);
    EXPECT_EQ(services->Count("Commit"), 2);
    ASSERT_TRUE(services->hasSavedGame);
    EXPECT_NEAR(services->savedUpdate.playedSeconds, DataManager::Instance()->sumOfPlayTime, 2)
        << "the saved game's played time is the profile's play time";
    const std::string saved(services->savedData.begin(), services->savedData.end());
    // Each value in the save text ends with '%', so counting the signs counts the values and shows
    // that a whole profile was sent.
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '%'), SaveAndLoad::kSaveStringValues);
    EXPECT_EQ(services->savedUpdate.description.rfind("Saved Game at ", 0), 0u);
}

TEST_F(Cloud, WithGameTimeStoppedTheSaveTimerWaits) {
    MakeCloud(3000, false);
    StepSeconds(27);
    ASSERT_EQ(services->Count("Commit"), 1);
    // Time stops about one second after the save, inside the 5 s wait on game time. Once it is
    // restored, some 4 s of that wait and the 21 s of real time remain, about 25 s, which the last
    // 27 s cover.
    SaveAndLoad::Instance()->TimeScaleStopController();
    StepSeconds(120);
    EXPECT_EQ(services->Count("Commit"), 1) << "the 5 s game-time wait after a save stands still";
    SaveAndLoad::Instance()->TimeScaleRestoreController();
    StepSeconds(27);
    EXPECT_EQ(services->Count("Commit"), 2);
}

TEST_F(Cloud, PlayTimeCountsRealSecondsEvenWhilePaused) {
    MakeCloud(10, false);
    SaveAndLoad::Instance()->TimeScaleStopController();
    // Read after the stop, so the difference holds only seconds spent while paused.
    const float before = DataManager::Instance()->sumOfPlayTime;
    StepSeconds(30);
    EXPECT_NEAR(DataManager::Instance()->sumOfPlayTime - before, 30, 1);
}

// Every failing answer writes its line and leaves the profile as it was.
TEST_F(Cloud, FailedAnswersAreLoggedAndChangeNothing) {
    // The pointer to member names which reply fails, so one loop covers every request while the
    // others, the sign-in included, keep their default answers.
    struct Case {
        const char* what;
        Reply RecordingGameServices::*reply;
        bool saving;
        const char* line;
    } cases[] = {{"open to save", &RecordingGameServices::openReply, true, "Error"},
                 {"open to load", &RecordingGameServices::openReply, false, "Error"},
                 {"write", &RecordingGameServices::commitReply, true, "Error Writing game"},
                 {"read", &RecordingGameServices::readReply, false, "Error reading game"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetEngine();
        Install();
        (*services).*(c.reply) = Reply::Failure();
        GPGSManager& g = MakeCloud(3000, false);
        Step(2);
        // Set once the sign-in has settled, as a mark that any profile loaded from the cloud would
        // overwrite.
        DataManager::Instance()->currentGold = 777;
        services->savedData = {'1', '%'};
        if (c.saving)
            g.SaveCloud();
        else
            g.LoadCloud();
        Step(5);
        EXPECT_TRUE(Logged(c.line));
        EXPECT_EQ(DataManager::Instance()->currentGold, 777);
        // A successful load ends by quitting the game, so a quit here would mean the failure was
        // taken for a success.
        EXPECT_FALSE(engine->quitRequested());
    }
}

// A save and a load share one flag: an open answered late is taken as the last request was.
TEST_F(Cloud, ALateAnswerFollowsTheNewerRequest) {
    GPGSManager& g = MakeCloud(3000, false);
    Step(2);
    // The reply is changed between the two calls so that the save's open is answered after 10 and
    // the load's after 1; the 12 steps below cover both. By the time the save's answer comes, the
    // flag already says load, so it reads too: two reads and no commit.
    services->openReply = Reply::Success(10);
    g.SaveCloud();
    services->openReply = Reply::Success(1);
    services->readReply = Reply::None();
    g.LoadCloud();
    Step(12);
    EXPECT_EQ(services->Count("Read"), 2);
    EXPECT_EQ(services->Count("Commit"), 0);
}

TEST_F(Cloud, ARestoredProfileIsSavedLocallyAndTheGameQuits) {
    MakeProfile();
    DataManager::Instance()->currentGold = 5000;
    DataManager::Instance()->sumOfPlayTime = 4000;
    // The cloud text comes from the game's own save routine and is kept in a local string, so it
    // survives the reset that discards this profile.
    const std::string cloudText = SaveAndLoad::Instance()->GetSaveString();
    ResetEngine();
    Install();
    services->savedData.assign(cloudText.begin(), cloudText.end());
    // No play time and a failed load bring up the selection screen, so the restore runs from the
    // sign-in with no call to LoadCloud.
    MakeCloud(0, true);
    Step(5);  // sign-in, selection, open, read
    EXPECT_EQ(DataManager::Instance()->currentGold, 5000);
    EXPECT_FALSE(engine->quitRequested());
    StepSeconds(2.1);
    EXPECT_TRUE(engine->quitRequested()) << "2 s after the load the game saves and quits";
    // The fallback is 0, so a value that was never stored fails the check too.
    EXPECT_EQ(store.GetDouble("0", 0), 5000) << "the restored profile reached the local store";
}

// A cloud text that does not load whole leaves the local profile as it was, and nothing quits.
TEST_F(Cloud, AHalfReadableCloudTextKeepsTheLocalProfile) {
    // Reads as 999%3%x%: two good numbers, then one that cannot be parsed. A loader that applied
    // values as it went would have changed the profile before reaching the x.
    services->savedData = {'9', '9', '9', '%', '3', '%', 'x', '%'};
    GPGSManager& g = MakeCloud(3000, false);
    Step(2);
    DataManager::Instance()->currentGold = 12;
    DataManager::Instance()->wearHatNumber = 4;
    g.LoadCloud();
    Step(4);
    EXPECT_TRUE(Logged("load error111"));
    EXPECT_TRUE(Logged("cloud saved game could not be read whole; the local profile is kept"));
    EXPECT_EQ(DataManager::Instance()->currentGold, 12);
    EXPECT_EQ(DataManager::Instance()->wearHatNumber, 4);
    // Longer than the 2 s between a successful load and its quit, so a quit wrongly scheduled
    // would show by now.
    StepSeconds(3);
    EXPECT_FALSE(engine->quitRequested());
}

// The score is cut to whole metres, not rounded: 987.9 posts 987. The same 6000 m is held back
// after 7200 s of play and posted after 10800 s, while 4000 m goes through after only 60 s.
TEST_F(Cloud, TheBestDistanceIsPostedUnderItsConditions) {
    struct Case {
        float best;
        float played;
        bool posted;
        int64_t score;
    } cases[] = {
        {987.9f, 100, true, 987}, {6000, 7200, false, 0}, {6000, 10800, true, 6000}, {4000, 60, true, 4000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.best << " m after " << c.played << " s");
        ResetEngine();
        Install();
        GPGSManager& g = MakeCloud(c.played, false);
        Step(2);
        // Written again just before the post, because the frames stepped since MakeCloud have
        // added to the play time.
        DataManager::Instance()->farthestDistance = c.best;
        DataManager::Instance()->sumOfPlayTime = c.played;
        g.PostRankScoreToLeaderBoard();
        Step(2);
        // Has to be an ASSERT: the first element is read below, which an empty vector does not
        // have.
        ASSERT_EQ(services->reportedScores.size(), c.posted ? 1u : 0u);
        if (c.posted) {
            EXPECT_EQ(services->reportedScores[0], c.score);
            EXPECT_EQ(services->leaderboardShown, 1) << "the board is shown after a successful post";
        }
    }
}

// The post made while signed out is spent on a second sign-in and is not sent once that succeeds;
// the player has to ask again.
TEST_F(Cloud, PostingWhileSignedOutOnlySignsIn) {
    services->authenticateReply = Reply::Failure();
    GPGSManager& g = MakeCloud(20000, false);
    Step(2);
    ASSERT_FALSE(g.isLogin);
    services->authenticateReply = Reply::Success();
    g.PostRankScoreToLeaderBoard();
    Step(2);
    EXPECT_EQ(services->Count("Authenticate"), 2);
    EXPECT_EQ(services->Count("Report"), 0);
    EXPECT_TRUE(g.isLogin);
}

TEST_F(Cloud, TheDescriptionNamesTheLocalDateAndTime) {
    // Seconds since the Unix epoch are moved onto the clock's own tick scale. The time 09:05:07 is
    // chosen to show the leading zeros, and day 25 cannot be mistaken for a month, which fixes the
    // month-first order.
    const int64_t ticks =
        Clock::kUnixEpochTicks + int64_t{1798189507} * Clock::kTicksPerSecond;  // 2026-12-25 09:05:07
    EXPECT_EQ(GPGSManager::DescriptionAt(ticks), "Saved Game at 12/25/2026 09:05:07");
}

}  // namespace
}  // namespace qv::testing
