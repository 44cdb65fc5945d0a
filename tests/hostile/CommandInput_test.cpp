// Hostile command lines, driver scripts and recordings, run through the whole program: each ends
// with a message and its exit code (2 for a bad command line, 1 for a bad script or recording,
// with FILE:LINE: in front of the message), never a signal, a hang or a silent success.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "RunProgram.h"
#include "platform/desktop/FolderLock.h"
#include "support/TempFolder.h"

namespace qv::hostile {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct Case {
    const char* name;
    std::string input;              // script or recording text ("" for command-line cases)
    std::vector<std::string> args;  // FILE stands for the written input, DIR for the scratch folder
    int code;
    std::string expected;  // FILE stands for the input's path
};

std::string Replace(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

void Check(const Case& c) {
    test::TempFolder folder;
    const fs::path file = folder.path() / "input.txt";
    if (!c.input.empty()) std::ofstream(file) << Replace(c.input, "DIR", folder.path().string());
    std::ofstream(folder.path() / "a-file") << "in the way";
    std::vector<std::string> args{"--headless", "--data", QV_SOURCE_DATA_DIR, "--save-dir",
                                  (folder.path() / "save").string()};
    for (const std::string& a : c.args)
        args.push_back(Replace(Replace(a, "FILE", file.string()), "DIR", folder.path().string()));
    const Ended r = RunQuorvid(args, folder.path());
    ASSERT_TRUE(r.exited) << "ended by signal " << r.code << "\n" << r.err;
    EXPECT_EQ(r.code, c.code) << r.err;
    const std::string expected =
        Replace(Replace(c.expected, "FILE", file.string()), "DIR", folder.path().string());
    EXPECT_NE(r.err.find(expected), std::string::npos) << "wanted: " << expected << "\ngot: " << r.err;
    // However long the damaged input, the message stays a few lines a player can read.
    EXPECT_LT(r.err.size(), 4096u) << r.err.substr(0, 4096);
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
}

class CommandInput : public ::testing::TestWithParam<Case> {};
TEST_P(CommandInput, EndsWithItsMessageAndCode) { Check(GetParam()); }

// GoogleTest accepts only letters, digits and underscores here and needs unique names, so two rows
// must differ in more than punctuation. "index beyond 64 bits" becomes "index_beyond_64_bits".
std::string Name(const ::testing::TestParamInfo<Case>& param) {
    std::string n = param.param.name;
    // The cast below matters because std::isalnum is undefined for negative char values.
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
}

const std::vector<std::string> kScript{"--script", "FILE"};

INSTANTIATE_TEST_SUITE_P(
    CommandLines, CommandInput,
    ::testing::Values(
        Case{"tiny frame step",
             "",
             {"--dt", "1e-300", "--bot"},
             2,
             "option --dt expects at least 0.0001 seconds per frame"},
        Case{"seconds past any frame count",
             "",
             {"--seconds", "1e300"},
             2,
             "option --seconds expects at most 1e+09 seconds"},
        Case{"script that is a folder", "", {"--script", "DIR"}, 1, "it is a folder"},
        Case{"script that is missing", "", {"--script", "DIR/none.qvs"}, 1, "cannot open script"},
        Case{"screenshot under a file",
             "",
             {"--frames", "2", "--screenshot", "DIR/a-file/shot.png"},
             1,
             "--screenshot: "}),
    Name);

INSTANTIATE_TEST_SUITE_P(
    Scripts, CommandInput,
    ::testing::Values(
        Case{"index beyond 64 bits",
             "frames 1\nget DataManager DataManager.upgradeLevel[99999999999999999999]\n", kScript, 1,
             "FILE:2: get: bad field path"},
        Case{"set beyond double range", "set DataManager DataManager.currentGold 1e999\n", kScript, 1,
             "FILE:1: set: bad JSON 1e999: number overflow"},
        Case{"expect beyond double range", "expect DataManager DataManager.currentGold == -1e999\n", kScript,
             1, "FILE:1: expect: bad JSON -1e999"},
        Case{"set an int past its range", "set DataManager DataManager.gateLevel 2147483648\n", kScript, 1,
             "FILE:1: set: DataManager DataManager.gateLevel: integer 2147483648 out of range"},
        Case{"set an array entry past its range", "set DataManager DataManager.upgradeLevel[0] 1e19\n",
             kScript, 1, "FILE:1: set: DataManager DataManager.upgradeLevel[0]"},
        Case{"wait beyond any frame count", "wait 1e300\n", kScript, 1, "FILE:1: wait: bad number \"1e300\""},
        Case{"wait-until beyond any frame count",
             "wait-until 1e300 GameManager GameManager.gameOver == true\n", kScript, 1,
             "FILE:1: wait-until: bad number"},
        Case{"frames beyond 64 bits", "frames 99999999999999999999\n", kScript, 1,
             "FILE:1: frames: bad number"},
        Case{"a shorter list set into a fixed one",
             "frames 1\nset DataManager DataManager.upgradeLevel [1,2]\n", kScript, 1,
             "FILE:2: set: DataManager DataManager.upgradeLevel: expects an array of 15 values, got 2"},
        Case{"a deep value set",
             "frames 1\nset DataManager DataManager.upgradeLevel " + std::string(200, '[') +
                 std::string(200, ']') + "\n",
             kScript, 1, "FILE:2: set: JSON value nested deeper than 64 levels"},
        Case{"screenshot into a path under a file", "frames 1\nscreenshot DIR/a-file/shot.png\n", kScript, 1,
             "FILE:2: screenshot: "}),
    Name);

// Header and end line are well formed, so a row that uses both has its only damage in the line
// between them. The step is 1/60 second.
const std::string kHeader = R"({"quorvid": "recording", "seed": 1, "dt": 0.016666666666666666})";
const std::string kEnd = R"({"end": {"frames": 3, "digest": "0"}})";
const std::vector<std::string> kReplay{"--replay", "FILE"};

INSTANTIATE_TEST_SUITE_P(
    Recordings, CommandInput,
    ::testing::Values(
        Case{"cut before its end line", kHeader + "\n" + R"({"input": "hold", "frame": 1})" + "\n", kReplay,
             1, "FILE:2: the recording has no end line"},
        Case{"only its header", kHeader + "\n", kReplay, 1, "FILE:1: the recording has no end line"},
        // The parser quotes the token it stopped in; the message keeps only its start.
        Case{"a line of a million letters left open",
             kHeader + "\n{\"input\": \"" + std::string(1000000, 'x') + "\n" + kEnd + "\n", kReplay, 1,
             "FILE:2: not valid JSON: "},
        Case{"a zero frame step",
             R"({"quorvid": "recording", "seed": 1, "dt": 0})"
             "\n" +
                 kEnd + "\n",
             kReplay, 1, "FILE:1: header \"dt\" must be from 0.0001 to 0.3"},
        Case{"a negative frame step",
             R"({"quorvid": "recording", "seed": 1, "dt": -0.5})"
             "\n" +
                 kEnd + "\n",
             kReplay, 1, "FILE:1: header \"dt\""},
        Case{"a header of the wrong type",
             R"({"quorvid": 7, "seed": 1, "dt": 0.01})"
             "\n" +
                 kEnd + "\n",
             kReplay, 1, "FILE:1: not a recording"},
        Case{"a pointer with a text position",
             kHeader + "\n" + R"({"input": "pointer", "x": "left", "y": 0, "down": true, "frame": 1})" +
                 "\n" + kEnd + "\n",
             kReplay, 1, "FILE:2: pointer event needs numbers"},
        Case{"an input that is a number", kHeader + "\n" + R"({"input": 5, "frame": 1})" + "\n" + kEnd + "\n",
             kReplay, 1, "FILE:2: \"input\" must be text"},
        Case{"a click without a path",
             kHeader + "\n" + R"({"input": "click", "path": [1], "frame": 1})" + "\n" + kEnd + "\n", kReplay,
             1, "FILE:2: click event needs a \"path\""},
        Case{"a script event that writes a screenshot",
             kHeader + "\n" + R"({"script": "screenshot DIR/victim.png", "frame": 1})" + "\n" + kEnd + "\n",
             kReplay, 1, "FILE:2: a recording carries only input events"},
        Case{"a script event that rewrites the profile",
             kHeader + "\n" + R"({"script": "call DataManager SaveAndLoad.SaveData", "frame": 1})" + "\n" +
                 kEnd + "\n",
             kReplay, 1, "FILE:2: a recording carries only input events"},
        Case{"a script event that sets a field",
             kHeader + "\n" + R"({"script": "set DataManager DataManager.gold 1e30", "frame": 1})" + "\n" +
                 kEnd + "\n",
             kReplay, 1, "FILE:2: a recording carries only input events"},
        Case{"an event field that is an object",
             kHeader + "\n" + R"({"input": "hold", "extra": {"a": 1}, "frame": 1})" + "\n" + kEnd + "\n",
             kReplay, 1, "FILE:2: event field \"extra\" must be a plain value"},
        Case{"an end that never comes",
             kHeader + "\n" + R"({"end": {"frames": 18446744073709551615}})" + "\n", kReplay, 1,
             "FILE:2: end line \"frames\" is more than a day of play"},
        Case{"a line nested deeply",
             kHeader + "\n" + std::string(100000, '[') + std::string(100000, ']') + "\n" + kEnd + "\n",
             kReplay, 1, "FILE:2: nested deeper than 64 levels"},
        Case{"a device as the recording",
             "",
             {"--replay", "/dev/zero"},
             1,
             "/dev/zero: cannot read recording: it is not a regular file"},
        Case{"a device as the script",
             "",
             {"--script", "/dev/zero"},
             1,
             "cannot read script /dev/zero: it is not a regular file"},
        Case{"a digest that is a number", kHeader + "\n" + R"({"end": {"frames": 3, "digest": 5}})" + "\n",
             kReplay, 1, "FILE:2: end line \"digest\" must be text"},
        Case{"a number beyond double range",
             kHeader + "\n" + R"({"input": "pointer", "x": 1e999, "y": 0, "down": true, "frame": 1})" + "\n" +
                 kEnd + "\n",
             kReplay, 1, "FILE:2: not valid JSON"}),
    Name);

// Every file the program writes on request is checked to its close: a full device or a missing
// folder ends with exit 1 and the path, never a silent success.
INSTANTIATE_TEST_SUITE_P(Outputs, CommandInput,
                         ::testing::Values(Case{"stats into a full device",
                                                "frames 3\n",
                                                {"--script", "FILE", "--stats", "/dev/full"},
                                                1,
                                                "--stats: cannot write /dev/full"},
                                           Case{"stats into a missing folder",
                                                "frames 3\n",
                                                {"--script", "FILE", "--stats", "DIR/none/s.jsonl"},
                                                1,
                                                "cannot write stats file DIR/none/s.jsonl"},
                                           Case{"a recording into a full device",
                                                "frames 3\nhold\nframes 3\n",
                                                {"--script", "FILE", "--record", "/dev/full"},
                                                1,
                                                "cannot write recording /dev/full"},
                                           Case{"a recording into a missing folder",
                                                "frames 3\n",
                                                {"--script", "FILE", "--record", "DIR/none/r.jsonl"},
                                                1,
                                                "cannot write recording DIR/none/r.jsonl"},
                                           Case{"a screenshot into a full device",
                                                "frames 3\n",
                                                {"--script", "FILE", "--screenshot", "/dev/full"},
                                                1,
                                                "--screenshot: "},
                                           Case{"a driver screenshot into a full device",
                                                "frames 3\nscreenshot /dev/full\n", kScript, 1,
                                                "FILE:2: screenshot: "}),
                         Name);

struct SaveCase {
    const char* name;
    std::function<std::string(const fs::path& dir)> prepare;  // makes the case, returns the save folder
    int code;
    std::string expected;  // in standard error ("" for none)
};

// Saves that cannot be made are reported by the exit code and the reason; things in the way of the
// store's own files are moved aside and the save goes on.
class SaveFailures : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SaveFailures, AreReportedOrCleared) {
    const SaveCase& c = GetParam();
    test::TempFolder folder;
    const std::string save = c.prepare(folder.path());
    std::ofstream(folder.path() / "s.qvs") << "frames 5\ncall SaveAndLoad SaveAndLoad.SaveData\nframes 5\n";
    const Ended r = RunQuorvid({"--headless", "--data", QV_SOURCE_DATA_DIR, "--save-dir", save, "--script",
                                (folder.path() / "s.qvs").string()},
                               folder.path());
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.code, c.code) << r.err;
    if (!c.expected.empty()) {
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
    }
    if (c.code == 0) {
        EXPECT_TRUE(fs::is_regular_file(fs::path(save) / "prefs.dat"));
        EXPECT_EQ(r.err.find("could not be saved"), std::string::npos) << r.err;
    }
}

std::string SaveName(const ::testing::TestParamInfo<SaveCase>& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveFailures,
    ::testing::Values(
        SaveCase{"a device as the save folder", [](const fs::path&) { return std::string("/dev/null"); }, 1,
                 "quorvid: the profile could not be saved: the folder /dev/null could not be read"},
        SaveCase{"a file as the save folder",
                 [](const fs::path& dir) {
                     std::ofstream(dir / "a-file") << "x";
                     return (dir / "a-file").string();
                 },
                 1, "quorvid: the profile could not be saved"},
        SaveCase{"a folder at the backup's name",
                 [](const fs::path& dir) {
                     fs::create_directories(dir / "save" / "prefs.dat.bak" / "inside");
                     return (dir / "save").string();
                 },
                 0, ""},
        SaveCase{"a folder at the old temporary name",
                 [](const fs::path& dir) {
                     fs::create_directories(dir / "save" / "prefs.dat.tmp" / "inside");
                     return (dir / "save").string();
                 },
                 0, ""}),
    SaveName);

// The player sees a failed save in the window once per sitting: the notice names the reason, its
// button closes it, and a later failure of the same sitting does not bring it back.
TEST(CommandInputFiles, AFailedSaveShowsOneNoticeAndEndsWithOne) {
    test::TempFolder folder;
    std::ofstream(folder.path() / "s.qvs")
        << "frames 30\ncall SaveAndLoad SaveAndLoad.SaveData\nframes 1\n"
           "expect Canvas/SaveNotice/Frame/Title Text.text == \"Quorvid: progress "
           "not saved\"\n"
           "click Canvas/SaveNotice/Frame/Close\nframes 2\n"
           "call SaveAndLoad SaveAndLoad.SaveData\nframes 2\n"
           "dump Canvas/SaveNotice\n";
    const Ended r = RunQuorvid({"--headless", "--data", QV_SOURCE_DATA_DIR, "--save-dir", "/dev/null",
                                "--language", "eng", "--script", (folder.path() / "s.qvs").string()},
                               folder.path());
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("s.qvs:9: dump: no object at path \"Canvas/SaveNotice\""), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("quorvid: the profile could not be saved: the folder /dev/null"), std::string::npos)
        << r.err;
}

// A relative cloud folder in the settings is the save folder's, not the one the program was
// started from.
TEST(CommandInputFiles, ARelativeCloudFolderIsInsideTheSaveFolder) {
    test::TempFolder folder;
    const fs::path save = folder.path() / "save";
    fs::create_directories(save);
    const std::string name = "cloud-" + std::to_string(::getpid());
    std::ofstream(save / "settings.json") << R"({"cloudDir": ")" << name << R"("})";
    const Ended r = RunQuorvid(
        {"--headless", "--frames", "120", "--data", QV_SOURCE_DATA_DIR, "--save-dir", save.string()},
        folder.path());
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::is_directory(save / name));
    EXPECT_FALSE(fs::exists(fs::current_path() / name));
}

// A FIFO where the profile should be must not stall the start: the run goes on with an empty
// profile and says why in the log.
TEST(CommandInputFiles, AProfileThatIsAFifoDoesNotStallTheStart) {
    test::TempFolder folder;
    const fs::path save = folder.path() / "save";
    fs::create_directories(save);
    ASSERT_EQ(::mkfifo((save / "prefs.dat").c_str(), 0600), 0);
    const Ended r =
        RunQuorvid({"--headless", "--frames", "5", "--data", QV_SOURCE_DATA_DIR, "--save-dir", save.string()},
                   folder.path());
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(ReadText(save / "quorvid.log").find("not a regular file"), std::string::npos)
        << ReadText(save / "quorvid.log");
}

// Two programs on one save folder: the second says the game is running and exits 2, touching
// nothing; once the first is gone the folder is free again.
TEST(CommandInputFiles, ASecondProgramOnTheSameSaveFolderExitsWithTwo) {
    test::TempFolder folder;
    const fs::path save = folder.path() / "save";
    std::unique_ptr<FolderLock> first;
    std::string why;
    ASSERT_EQ(FolderLock::Take(save, first, &why), FolderLock::Result::Taken) << why;
    std::unique_ptr<FolderLock> again;
    EXPECT_EQ(FolderLock::Take(save, again, &why), FolderLock::Result::Busy);
    const std::vector<std::string> args{"--headless",       "--frames",   "700",        "--data",
                                        QV_SOURCE_DATA_DIR, "--save-dir", save.string()};
    const Ended second = RunQuorvid(args, folder.path());
    ASSERT_TRUE(second.exited) << second.err;
    EXPECT_EQ(second.code, 2) << second.err;
    EXPECT_NE(second.err.find("the game is already running with the save folder " + save.string()),
              std::string::npos)
        << second.err;
    EXPECT_FALSE(fs::exists(save / "prefs.dat"));
    EXPECT_FALSE(fs::exists(save / "quorvid.log"));
    first.reset();
    const Ended later = RunQuorvid(args, folder.path());
    EXPECT_EQ(later.code, 0) << later.err;
}

// A replay given no save folder plays on a copy of the player's profile: the real one is the same
// byte for byte afterwards and nothing new appears beside it.
TEST(CommandInputFiles, AReplayWithoutASaveFolderLeavesThePlayersProfileAlone) {
    test::TempFolder folder;
    const fs::path home = folder.path() / "home", save = home / "quorvid";
    // The recorded pause after ten seconds saves the profile, so its replay would write one.
    std::ofstream(folder.path() / "play.qvs") << "frames 700\npause-app\nresume-app\nframes 5\n";
    const Ended made =
        RunQuorvid({"--headless", "--data", QV_SOURCE_DATA_DIR, "--save-dir", save.string(), "--record",
                    (folder.path() / "r.jsonl").string(), "--script", (folder.path() / "play.qvs").string()},
                   folder.path());
    ASSERT_EQ(made.code, 0) << made.err;
    ASSERT_TRUE(fs::exists(save / "prefs.dat"));
    std::map<std::string, std::string> before;
    for (const auto& e : fs::directory_iterator(save))
        if (e.is_regular_file() && e.path().filename() != "quorvid.log" &&
            e.path().filename() != "quorvid.previous.log")
            before[e.path().filename().string()] = ReadText(e.path());
    const Ended r = RunQuorvid({"--headless", "--replay", (folder.path() / "r.jsonl").string()},
                               folder.path(), {"XDG_DATA_HOME=" + home.string()});
    ASSERT_TRUE(r.exited) << r.err;
    // The copy holds the profile as the recording left it, so the replay may end elsewhere.
    EXPECT_TRUE(r.code == 0 || r.err.find("replay differs from the recording") != std::string::npos) << r.err;
    std::map<std::string, std::string> after;
    for (const auto& e : fs::directory_iterator(save))
        if (e.is_regular_file() && e.path().filename() != "quorvid.log" &&
            e.path().filename() != "quorvid.previous.log")
            after[e.path().filename().string()] = ReadText(e.path());
    EXPECT_EQ(after, before);
}

// A recording carries the profile its sitting started from: replayed without a save folder it
// starts from that one, not from the player's profile as it is now, and reaches its own digest.
TEST(CommandInputFiles, AReplayStartsFromTheProfileItsRecordingCarries) {
    test::TempFolder folder;
    const fs::path home = folder.path() / "home", save = home / "quorvid";
    const std::string rec = (folder.path() / "r.jsonl").string();
    std::ofstream(folder.path() / "play.qvs") << "frames 700\npause-app\nresume-app\nframes 5\n";
    const std::vector<std::string> play = {"--headless",
                                           "--data",
                                           QV_SOURCE_DATA_DIR,
                                           "--save-dir",
                                           save.string(),
                                           "--script",
                                           (folder.path() / "play.qvs").string()};
    std::vector<std::string> recordIt = play;
    recordIt.insert(recordIt.end(), {"--record", rec});
    ASSERT_EQ(RunQuorvid(recordIt, folder.path()).code, 0);
    // The player plays on: the profile on disk is no longer the one the recording started from.
    ASSERT_EQ(RunQuorvid(play, folder.path()).code, 0);
    const Ended r = RunQuorvid({"--headless", "--data", QV_SOURCE_DATA_DIR, "--replay", rec}, folder.path(),
                               {"XDG_DATA_HOME=" + home.string()});
    EXPECT_EQ(r.code, 0) << r.err;
}

// A shared recording does not choose the data folder the program reads: its header's folder is
// neither read nor used, the replay plays on the installed data (or --data) and tells the player
// when the recording was made on other data.
TEST(CommandInputFiles, ARecordingDoesNotChooseTheDataFolder) {
    test::TempFolder folder;
    const fs::path planted = folder.path() / "planted";
    fs::create_directories(planted / "scenes");
    std::ofstream(planted / "scenes" / "index.json") << "PLANTED";
    const fs::path rec = folder.path() / "r.jsonl";
    const Ended made = RunQuorvid({"--headless", "--bot", "--seconds", "5", "--data", QV_SOURCE_DATA_DIR,
                                   "--save-dir", (folder.path() / "s1").string(), "--record", rec.string()},
                                  folder.path());
    ASSERT_EQ(made.code, 0) << made.err;
    std::vector<std::string> lines;
    {
        std::ifstream in(rec);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    ASSERT_GE(lines.size(), 2u);
    Json header = Json::parse(lines.front());
    header["data"] = planted.string();
    lines.front() = header.dump();
    {
        std::ofstream out(rec, std::ios::trunc);
        for (const std::string& line : lines) out << line << "\n";
    }
    const std::vector<std::string> replay{"--headless", "--replay", rec.string(), "--save-dir"};
    auto args = replay;
    args.push_back((folder.path() / "s2").string());
    const Ended r = RunQuorvid(args, folder.path());
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err.find(planted.string() + "/scenes"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("other data"), std::string::npos) << "the same data: no note\n" << r.err;

    // Replayed on other data, it says where it was made and how to choose that folder.
    args = replay;
    args.insert(args.end(), {(folder.path() / "s3").string(), "--data", QV_TEST_FIXTURES "/driver-runner"});
    const Ended other = RunQuorvid(args, folder.path());
    ASSERT_TRUE(other.exited) << other.err;
    EXPECT_NE(other.err.find("quorvid: the recording was made on other data (\"" + planted.string() + "\")"),
              std::string::npos)
        << other.err;
    EXPECT_NE(other.err.find("give --data to replay it on that folder"), std::string::npos) << other.err;
}

}  // namespace
}  // namespace qv::hostile
