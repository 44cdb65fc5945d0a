/*
 * Records play as JSON lines (a header, the inputs with their frames, an end with the digest),
 * plays it into a fresh session and compares digests of the two end states. A replay starts from
 * the recording's seed and data except where a difference is wanted. The first tests drive
 * Recorder, LoadRecording and PlayRecording directly on a SessionFixture; later ones go through
 * RunProgram and look at exit codes, printed text and the files left behind.
 */
#include "app/Replay.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "DriverTestSupport.h"
#include "app/Program.h"
#include "app/StateDump.h"

namespace qv::drivertest {
namespace {

// Element i is line i + 1 of the file, blank lines included. A file that cannot be opened gives an
// empty list rather than an error, so a wrong path shows up as missing lines.
std::vector<std::string> ReadLines(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

void WriteLines(const std::filesystem::path& p, const std::vector<std::string>& lines) {
    std::ofstream out(p, std::ios::trunc);
    for (const auto& l : lines) out << l << '\n';
}

struct ProgramRun {
    int code;
    std::string out, err;
};

// Runs the program inside this process, so environment changes made by a test reach it. The driver
// test types are registered before the program starts, and standard input is empty.
ProgramRun Program(const std::vector<std::string>& args) {
    RegisterDriverTestTypes();
    std::istringstream in;
    std::ostringstream out, err;
    int code = RunProgram(args, in, out, err);
    return {code, out.str(), err.str()};
}

// Pointer input and the random spawner together decide the run; the replay must land on the same state.
const char* kPlay =
    "frames 20\nhold\nframes 25\nrelease\nframes 40\nhold\nframes "
    "15\n"
    "release\nkey escape\nframes 60\npause-app\nresume-app\nframes 10\nhold\nfocus-lost\nframes 40\n"
    "focus-gained\nframes 20\n";

// The script's frames add up to 20 + 25 + 40 + 15 + 60 + 10 + 40 + 20 = 230, the count that the
// loaded recording and the replayed session must both show.
TEST(Replay, ScriptedSessionReplaysToTheSameDigest) {
    test::TempFolder files;
    auto recording = files.path() / "run.jsonl";
    std::string recorded;
    {
        SessionFixture f("driver-runner", 5);
        Recorder rec;
        ASSERT_TRUE(
            rec.Open(recording, Json{{"quorvid", "recording"}, {"seed", 5}, {"dt", 1.0 / 60}}, nullptr));
        f.session->SetRecorder(&rec);
        ASSERT_EQ(f.Run(kPlay), 0) << f.err.str();
        recorded = StateDigest(f.session->engine());
        // The last input falls on frame 210, so the 20 quiet frames after it are known to a replay
        // through the frame count given here.
        rec.Close(f.session->frame(), recorded);
    }
    auto lines = ReadLines(recording);
    // lines[0] is the header, so lines[1] is the first input. An event carries the count of frames
    // already run: hold after 20 frames, release at 20 + 25 = 45, and the second hold at 45 + 40 =
    // 85.
    EXPECT_EQ(Json::parse(lines[1]), (Json{{"frame", 20}, {"input", "hold"}}));
    EXPECT_EQ(Json::parse(lines[3]), (Json{{"frame", 85}, {"input", "hold"}}));

    Recording r;
    std::string why;
    ASSERT_TRUE(LoadRecording(recording, r, &why)) << why;
    EXPECT_EQ(r.frames, 230u);
    EXPECT_EQ(r.digest, recorded);

    // The seed is given to the session by hand: PlayRecording feeds inputs into the session it
    // gets and does not reseed it from the recording, as the run on seed 6 below shows.
    SessionFixture again("driver-runner", 5);
    ASSERT_TRUE(PlayRecording(*again.session, r, &why)) << why;
    EXPECT_EQ(again.session->frame(), 230u);
    EXPECT_EQ(StateDigest(again.session->engine()), recorded);

    // The digest sees the seed: the same inputs on another seed end elsewhere.
    SessionFixture other("driver-runner", 6);
    ASSERT_TRUE(PlayRecording(*other.session, r, &why));
    EXPECT_NE(StateDigest(other.session->engine()), recorded);
}

// A driver session that changed state by `set` or `call` records those lines, but a recording is
// data: playing it refuses them at their line instead of running them.
TEST(Replay, RecordedDriverCommandsAreRefusedAtTheirLine) {
    test::TempFolder files;
    auto recording = files.path() / "run.jsonl";
    {
        SessionFixture f("driver-runner", 5);
        Recorder rec;
        ASSERT_TRUE(
            rec.Open(recording, Json{{"quorvid", "recording"}, {"seed", 5}, {"dt", 1.0 / 60}}, nullptr));
        f.session->SetRecorder(&rec);
        ASSERT_EQ(f.Run("frames 5\nhold\nframes 1\nset Spawner RunnerSpawner.interval 0.2\nframes 5\n"), 0)
            << f.err.str();
        rec.Close(f.session->frame(), StateDigest(f.session->engine()));
    }
    Recording r;
    std::string why;
    EXPECT_FALSE(LoadRecording(recording, r, &why));
    EXPECT_NE(why.find(recording.string() + ":3: a recording carries only input events"), std::string::npos)
        << why;
}

// Keys and pad buttons are recorded as they reach the frame: held and let go, or tapped inside it.
TEST(Replay, KeysAndPadButtonsReplayToTheSameDigest) {
    // The pad's a goes down at frame 10 and up at 10 + 30 = 40, p is tapped at 40 too, start at 40
    // + 5 = 45, up is held from 45 to 48, and 20 more frames end the run at 68.
    const char* play =
        "frames 10\npad-down a\nframes 30\npad-up a\nkey p\nframes 5\npad start\nkey-down up\nframes "
        "3\nkey-up up\nframes 20\n";
    test::TempFolder files;
    auto recording = files.path() / "keys.jsonl";
    std::string recorded;
    {
        SessionFixture f("driver-runner", 5);
        Recorder rec;
        ASSERT_TRUE(
            rec.Open(recording, Json{{"quorvid", "recording"}, {"seed", 5}, {"dt", 1.0 / 60}}, nullptr));
        f.session->SetRecorder(&rec);
        ASSERT_EQ(f.Run(play), 0) << f.err.str();
        recorded = StateDigest(f.session->engine());
        rec.Close(f.session->frame(), recorded);
    }
    std::vector<Json> events;
    for (const std::string& l : ReadLines(recording)) events.push_back(Json::parse(l));
    // Compares whole objects, so an event with an extra or missing member does not count as found.
    auto has = [&](const Json& e) { return std::find(events.begin(), events.end(), e) != events.end(); };
    EXPECT_TRUE(has(Json{{"frame", 10}, {"input", "key"}, {"key", "pad-a"}, {"down", true}}));
    EXPECT_TRUE(has(Json{{"frame", 40}, {"input", "key"}, {"key", "pad-a"}, {"down", false}}));
    EXPECT_TRUE(has(Json{{"frame", 40}, {"input", "key"}, {"key", "p"}, {"tap", true}}));
    EXPECT_TRUE(has(Json{{"frame", 45}, {"input", "key"}, {"key", "pad-start"}, {"tap", true}}));
    EXPECT_FALSE(has(Json{{"frame", 45}, {"input", "escape"}})) << "the back key comes from the pad button";

    Recording r;
    std::string why;
    ASSERT_TRUE(LoadRecording(recording, r, &why)) << why;
    SessionFixture again("driver-runner", 5);
    ASSERT_TRUE(PlayRecording(*again.session, r, &why)) << why;
    EXPECT_EQ(StateDigest(again.session->engine()), recorded);

    // Pad A held with nothing to press steered the runner: without it the run ends elsewhere.
    SessionFixture still("driver-runner", 5);
    // As long as the recorded run, so the two end states differ through input and not through
    // their age.
    ASSERT_EQ(still.Run("frames 68\n"), 0) << still.err.str();
    EXPECT_NE(StateDigest(still.session->engine()), recorded);
}

TEST(Replay, RecordedBotRunReplaysToTheSameState) {
    test::TempFolder files;
    std::string data = Fixture("driver-runner").string();
    auto rec = (files.path() / "bot.jsonl").string();
    auto stats = (files.path() / "stats.jsonl").string();
    // Each run in this test gets a save folder of its own, so nothing saved by one can change how
    // the next starts.
    ProgramRun played =
        Program({"--headless", "--bot", "--seed", "9", "--seconds", "40", "--data", data, "--save-dir",
                 (files.path() / "save1").string(), "--record", rec, "--stats", stats});
    ASSERT_EQ(played.code, 0) << played.err;
    auto statLines = ReadLines(stats);
    ASSERT_EQ(statLines.size(), 2u);
    std::string botDigest = Json::parse(statLines[1])["summary"]["digest"];

    auto lines = ReadLines(rec);
    Json header = Json::parse(lines.front());
    EXPECT_EQ(header["seed"], 9);
    EXPECT_EQ(header["options"][1], "--bot");
    EXPECT_GT(lines.size(), 20u) << "the bot gave hardly any input";
    EXPECT_EQ(Json::parse(lines.back())["end"]["digest"], botDigest);

    // The recording names its data folder, but the replay reads only the one it is given.
    ProgramRun replayed = Program(
        {"--headless", "--replay", rec, "--data", data, "--save-dir", (files.path() / "save2").string()});
    ASSERT_EQ(replayed.code, 0) << replayed.err;
    EXPECT_EQ(Json::parse(replayed.out)["digest"], botDigest);

    // One input a frame late is a different run, and the replay says so.
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        // The loop leaves out the header at index 0 and the end line at the back. One hold is
        // moved by one frame; the other lines, the stored digest included, stay as the bot's run
        // wrote them.
        Json ev = Json::parse(lines[i]);
        if (ev.value("input", "") == "hold") {
            // The event has to stay in frame order: a frame past the next event's would be refused
            // at loading, before any digests are compared.
            ev["frame"] = ev["frame"].get<uint64_t>() + 1;
            lines[i] = ev.dump();
            break;
        }
    }
    WriteLines(rec, lines);
    ProgramRun tampered = Program(
        {"--headless", "--replay", rec, "--data", data, "--save-dir", (files.path() / "save3").string()});
    EXPECT_EQ(tampered.code, 1);
    EXPECT_NE(tampered.err.find("quorvid: replay differs from the recording: digest"), std::string::npos)
        << tampered.err;
}

struct BadRecording {
    const char* text;
    const char* message;
};

class ReplayBadFiles : public ::testing::TestWithParam<BadRecording> {};

TEST_P(ReplayBadFiles, NameTheFileAndLine) {
    test::TempFolder files;
    auto p = files.path() / "r.jsonl";
    // The temporary stream is destroyed at the end of the statement, so the file is written and
    // closed before LoadRecording opens it.
    std::ofstream(p) << GetParam().text;
    Recording r;
    std::string why;
    EXPECT_FALSE(LoadRecording(p, r, &why));
    EXPECT_NE(why.find(p.string()), std::string::npos) << why;
    EXPECT_NE(why.find(GetParam().message), std::string::npos) << why;
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReplayBadFiles,
    ::testing::Values(
        BadRecording{"", "empty recording"}, BadRecording{"{\"seed\": 1}\n", ":1: not a recording"},
        BadRecording{"{\"quorvid\": \"recording\", \"seed\": 1}\n", ":1: header needs \"seed\" and \"dt\""},
        BadRecording{"{\"quorvid\": \"recording\", \"seed\": 1, \"dt\": 0.1}\n{\"frame\": 3\n",
                     ":2: not valid JSON"},
        BadRecording{"{\"quorvid\": \"recording\", \"seed\": 1, \"dt\": 0.1}\n{\"input\": \"hold\"}\n",
                     ":2: event needs a \"frame\""},
        BadRecording{"{\"quorvid\": \"recording\", \"seed\": 1, \"dt\": 0.1}\n{\"frame\": 5, \"input\": "
                     "\"hold\"}\n{\"frame\": 4, \"input\": \"release\"}\n",
                     ":3: events out of frame order"},
        BadRecording{"{\"quorvid\": \"recording\", \"seed\": 1, \"dt\": 0.1}\n{\"frame\": 5, \"input\": "
                     "\"key\", \"key\": \"space\", \"down\": true}\n",
                     ":2: key event needs a known \"key\" name"},
        BadRecording{"{\"quorvid\": \"recording\", \"seed\": 1, \"dt\": 0.1}\n{\"frame\": 5, \"input\": "
                     "\"key\", \"key\": \"pad-a\"}\n",
                     ":2: key event needs \"down\": true or false, or \"tap\": true"}));

TEST(Replay, MissingFileIsAnError) {
    ProgramRun run = Program({"--headless", "--replay", "/nonexistent/r.jsonl"});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "quorvid: /nonexistent/r.jsonl: cannot open recording\n");
}

TEST(Program, ScriptDigestGoesToTheStatsFile) {
    test::TempFolder files;
    auto script = files.path() / "s.qvs";
    std::ofstream(script) << "frames 5\ndigest\n";
    auto stats = files.path() / "stats.jsonl";
    ProgramRun run =
        Program({"--headless", "--data", Fixture("driver").string(), "--save-dir",
                 (files.path() / "save").string(), "--script", script.string(), "--stats", stats.string()});
    ASSERT_EQ(run.code, 0) << run.err;
    // The output must be one JSON object and nothing else, or parse throws and the test fails.
    // at(0) likewise throws if no stats line was written.
    Json printed = Json::parse(run.out);
    Json written = Json::parse(ReadLines(stats).at(0));
    EXPECT_EQ(printed["digest"], written["digest"]);
    EXPECT_EQ(written["frames"], 5);
}

TEST(Program, WithoutADisplayPlaysOneBotRunHeadless) {
    test::TempFolder files;
    // No display for this process, whatever the machine has.
    unsetenv("DISPLAY");
    // Both variables are cleared, since either X11 or Wayland alone could give a window. Nothing
    // puts them back, so they stay unset for tests that run later in the same process.
    unsetenv("WAYLAND_DISPLAY");
    ProgramRun run = Program(
        {"--data", Fixture("driver-runner").string(), "--save-dir", files.path().string(), "--seconds", "5"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find("quorvid: no display could be opened ("), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("playing one bot run headless instead"), std::string::npos);
    // rfind with start 0 can match at position 0 alone, so this asks for the output to begin with
    // the bot's line.
    EXPECT_EQ(run.out.rfind("bot run 1: distance ", 0), 0u) << run.out;
}

// The fall-back still honours --screenshot: the picture of the run's last frame is drawn offscreen.
TEST(Program, WithoutADisplayTheFallbackStillWritesTheScreenshot) {
    test::TempFolder files;
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    const std::filesystem::path shot = files.path() / "shot.png";
    // 320x180 is the smallest picture --size accepts. The 100-byte floor below rules out an empty
    // file but says nothing about what is drawn.
    ProgramRun run =
        Program({"--data", Fixture("driver-runner").string(), "--save-dir", (files.path() / "save").string(),
                 "--seconds", "5", "--screenshot", shot.string(), "--size", "320x180"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find("playing one bot run headless instead"), std::string::npos) << run.err;
    ASSERT_TRUE(std::filesystem::exists(shot)) << run.err;
    EXPECT_GT(std::filesystem::file_size(shot), 100u);
}

TEST(Program, StartFailuresNameWhatIsMissing) {
    test::TempFolder files;
    // Three starts, each with one more thing in place: the data folder does not exist, then it
    // exists without scenes/index.json, then it is good and the script is missing.
    ProgramRun noData = Program({"--headless", "--frames", "1", "--data", (files.path() / "none").string(),
                                 "--save-dir", files.path().string()});
    EXPECT_EQ(noData.code, 1);
    EXPECT_NE(noData.err.find("cannot start the game: data folder"), std::string::npos) << noData.err;
    ProgramRun noScenes = Program({"--headless", "--frames", "1", "--data", files.path().string(),
                                   "--save-dir", files.path().string()});
    EXPECT_EQ(noScenes.code, 1);
    EXPECT_NE(noScenes.err.find("no scenes/index.json in data folder"), std::string::npos) << noScenes.err;
    ProgramRun noScript = Program({"--headless", "--script", (files.path() / "x.qvs").string(), "--data",
                                   Fixture("driver").string(), "--save-dir", files.path().string()});
    EXPECT_EQ(noScript.code, 1);
    EXPECT_NE(noScript.err.find("cannot open script"), std::string::npos) << noScript.err;
}

TEST(Program, ScreenshotAtTheEndOfAHeadlessRun) {
    test::TempFolder files;
    auto png = files.path() / "shot.png";
    ProgramRun shot = Program({"--headless", "--frames", "1", "--screenshot", png.string(), "--data",
                               Fixture("driver").string(), "--save-dir", files.path().string()});
#if __has_include("platform/sdl/SdlBackend.h")
    // A build with the SDL backend draws the picture; one without it must fail with a message
    // instead of exiting 0 with no file. file_size throws for a missing file, which gtest reports
    // as a failure.
    EXPECT_EQ(shot.code, 0) << shot.err;
    EXPECT_GT(std::filesystem::file_size(png), 0u);
#else
    EXPECT_EQ(shot.code, 1);
    EXPECT_NE(shot.err.find("--screenshot: no renderer"), std::string::npos) << shot.err;
#endif
}

}  // namespace
}  // namespace qv::drivertest
