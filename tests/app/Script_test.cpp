/*
 * Feeds short command scripts to a live game session and checks the return code, the printed
 * output, the error text and the state left in the engine. A test usually opens a session on the
 * "driver-probe" data, runs newline-separated commands in order, then reads the output lines or
 * looks objects up in the engine. Lines of one run share that session, so a later line sees what
 * an earlier one changed, and the first failing line ends the run with 1. Static probe fields
 * belong to the process rather than the session, so a test that changes one has to put it back.
 */
#include "app/Script.h"

#include <fstream>

#include "DriverTestSupport.h"
#include "app/StateDump.h"
#include "platform/core/ObjectProperties.h"

namespace qv::drivertest {
namespace {

// Expected text for clicking Bare. That object is in the scene but has no components, so the path
// lookup succeeds and it is the button check that refuses.
constexpr const char* kNotAButton = "click: Bare: not a button (it has no Button component)";

// ---- every error path: the message names what was missing, the line, and the run stops --------
struct ErrorCase {
    const char* script;
    const char* message;  // expected inside the error line
};

// Holds no state of its own: the session is opened inside the test body, so a case cannot pass
// changed objects on to the next one.
class ScriptErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ScriptErrors, FailsWithAClearMessageAndStops) {
    SessionFixture f("driver-probe");
    const ErrorCase& c = GetParam();
    // The failing command is on line 2; line 3 would change state if it ran.
    std::string text = std::string("frames 1\n") + c.script + "\nset Probe DriverProbe.count 99\n";
    EXPECT_EQ(f.Run(text), 1);
    std::string err = f.err.str();
    // The prefix is the script's name, then the line number counted from 1. Checked apart from the
    // message, so a right message on a wrong line still fails.
    EXPECT_NE(err.find("test:2: "), std::string::npos) << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << "got: " << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    // Used without a null check, so the scene must keep an object Probe that carries a
    // DriverProbe.
    auto* probe = f.session->engine().FindPath("Probe")->GetComponent<DriverProbe>();
    EXPECT_NE(probe->count, 99) << "the script went on after the error";
}

// The messages rest on the probe's starting values: count 2, speed 1.5, label "probe", three
// entries in numbers, "eye" as the name of cardProperty[2], and probeSwitch false. Changing the
// scene data or those defaults means changing these texts too. Some entries leave out the command
// prefix and check only the inner part, since the match is a substring. The screenshot entry that
// expects no renderer is compiled only without the SDL back end; with it, the test at the end of
// the file expects a screenshot to succeed.
INSTANTIATE_TEST_SUITE_P(
    Grammar, ScriptErrors,
    ::testing::Values(
        ErrorCase{"jump 3", "unknown command \"jump\""},
        ErrorCase{"get Probe", "get: expected get PATH COMPONENT.FIELD"},
        ErrorCase{"hold now", "hold: expected hold"}, ErrorCase{"frames abc", "frames: bad number \"abc\""},
        ErrorCase{"frames -2", "frames: bad number \"-2\""},
        ErrorCase{"frames 1.5", "frames: bad number \"1.5\""},
        ErrorCase{"wait soon", "wait: bad number \"soon\""},
        ErrorCase{"wait-game -1", "wait-game: bad number \"-1\""},
        ErrorCase{"wait-until x Probe DriverProbe.count == 3", "wait-until: bad number \"x\""},
        ErrorCase{"key space",
                  "key: unknown key \"space\" (known keys: escape, up, down, left, right, enter, p, shift, "
                  "backspace)"},
        ErrorCase{"pad z",
                  "pad: unknown pad button \"z\" (known buttons: a, b, x, y, start, back, lb, rb, lt, "
                  "rt, up, down, left, right)"},
        ErrorCase{"key pad-a", "key: unknown key \"pad-a\""},
        ErrorCase{"click Canvas/Nowhere", "click: no object at path \"Canvas/Nowhere\""},
        ErrorCase{"click Bare", kNotAButton},
        ErrorCase{"click \"Canvas/Result Panel/Restart\"",
                  "click: Canvas/Result Panel/Restart: not shown (inactive)"},
        ErrorCase{"click Canvas/Locked", "click: Canvas/Locked: not interactable"},
        // A player's press at the button's centre would land on the image drawn over it.
        ErrorCase{"click Canvas/Under", "click: Canvas/Under: covered at its centre by Canvas/Cover"},
        ErrorCase{"call Nobody DriverProbe.Add 1", "call: no object at path \"Nobody\""},
        ErrorCase{"call Probe Add 1", "call: expected COMPONENT.METHOD, got \"Add\""},
        ErrorCase{"call Probe Rigidbody2D.Add 1",
                  "call: object \"Probe\" has no component Rigidbody2D (it has: DriverProbe)"},
        ErrorCase{"call Probe DriverProbe.Jump", "call: DriverProbe has no method \"Jump\""},
        ErrorCase{"call Probe DriverProbe.Add", "call: DriverProbe.Add takes 1 argument(s), got 0"},
        ErrorCase{"call Probe DriverProbe.Add {1", "call: bad JSON {1"},
        ErrorCase{"call Probe DriverProbe.Add \"one\"",
                  "call: DriverProbe.Add: argument 1: expected integer, found text \"one\""},
        ErrorCase{"call Probe DriverProbe.Explode", "call: DriverProbe.Explode failed: probe exploded"},
        ErrorCase{"get Nobody DriverProbe.count", "get: no object at path \"Nobody\""},
        ErrorCase{"get Bare DriverProbe.count",
                  "get: object \"Bare\" has no component DriverProbe (it has: none)"},
        ErrorCase{"get Probe DriverProbe.cuont", "get: DriverProbe has no field \"cuont\""},
        ErrorCase{"get Probe count", "get: bad field path \"count\": expected COMPONENT.FIELD"},
        ErrorCase{"get Probe DriverProbe.numbers[x]",
                  "bad field path \"DriverProbe.numbers[x]\": expected [INDEX]"},
        ErrorCase{"get Probe DriverProbe.numbers[3]",
                  "numbers[3]: index out of range (numbers has 3 entries)"},
        ErrorCase{"get Probe DriverProbe.count[0]", "count is not an array (found integer 2)"},
        ErrorCase{"get Probe DriverProbe.numbers.size", "numbers is not a record (found array)"},
        ErrorCase{"get Probe DriverProbe.cardProperty[1].level",
                  "cardProperty[1] has no field \"level\" (fields: currentCardLevel, name)"},
        ErrorCase{"get Probe GameObject.layer", "get: GameObject has no field \"layer\""},
        ErrorCase{"get Probe Transform.rotation", "get: Transform has no field \"rotation\""},
        ErrorCase{"set Probe DriverProbe.count", "set: expected set PATH COMPONENT.FIELD JSON"},
        ErrorCase{"set Probe DriverProbe.count [1,", "set: bad JSON [1,"},
        ErrorCase{"set Probe DriverProbe.count tall", "set: bad JSON tall"},
        ErrorCase{"set Probe DriverProbe.count \"many\"",
                  "set: Probe DriverProbe.count: expected integer, found text \"many\""},
        ErrorCase{"set Probe DriverProbe.numbers[1] true",
                  "set: Probe DriverProbe.numbers[1]: [1]: expected integer, found bool true"},
        ErrorCase{"set Probe DriverProbe.cardProperty[0] {\"bogus\": 1}", "unknown field \"bogus\""},
        ErrorCase{"set Probe DriverProbe.aim [1]", "expected [x, y], found array"},
        ErrorCase{"set Probe DriverProbe.target \"Nowhere\"", "no object at path \"Nowhere\""},
        ErrorCase{"set Probe DriverProbe.secret 1", "set: DriverProbe.secret is private state (read-only)"},
        ErrorCase{"set Probe GameObject.activeInHierarchy false",
                  "GameObject.activeInHierarchy is read-only"},
        ErrorCase{"set Bare GameObject.survive false",
                  "set: GameObject.survive is read-only (only the object's data sets it)"},
        ErrorCase{"set Probe GameObject.path \"Elsewhere\"", "set: GameObject.path is read-only"},
        ErrorCase{"get-static Nothing.value", "get-static: no component type Nothing"},
        ErrorCase{"get-static DriverProbe.count", "get-static: DriverProbe has no static field \"count\""},
        ErrorCase{"set-static DriverProbe.probeStatic \"x\"",
                  "set-static: DriverProbe.probeStatic: expected integer"},
        ErrorCase{"expect Probe DriverProbe.count == 5",
                  "expect failed: Probe DriverProbe.count == 5; found 2"},
        ErrorCase{"expect Probe DriverProbe.cardProperty[2].name == \"tongue\"",
                  "expect failed: Probe DriverProbe.cardProperty[2].name == \"tongue\"; found \"eye\""},
        ErrorCase{"expect Probe DriverProbe.speed ~= 1.6",
                  "expect failed: Probe DriverProbe.speed ~= 1.6; found 1.5"},
        ErrorCase{"expect Probe DriverProbe.count => 1", "expect: unknown comparison \"=>\""},
        ErrorCase{"expect Probe DriverProbe.label < 3", "expect: < compares numbers; found text \"probe\""},
        ErrorCase{"expect Probe DriverProbe.count == {", "expect: bad JSON {"},
        ErrorCase{"expect-static DriverProbe.probeSwitch == true",
                  "expect failed: DriverProbe.probeSwitch == true; found false"},
        ErrorCase{"expect-log \"\"", "expect-log: expected expect-log TEXT"},
        ErrorCase{"expect-log never written",
                  "expect-log failed: no new log line contains \"never written\""},
        ErrorCase{"wait-until 0.1 Probe DriverProbe.count == 3",
                  "wait-until failed: Probe DriverProbe.count == 3 not reached in 0.1 s; found 2"},
        // An object that never comes is waited for to the end, then named.
        ErrorCase{"wait-until 0.1 Nobody DriverProbe.count == 3",
                  "wait-until failed: Nobody DriverProbe.count == 3 not reached in 0.1 s; found null"},
        ErrorCase{"dump Nobody", "dump: no object at path \"Nobody\""},
#if !__has_include("platform/sdl/SdlBackend.h")
        ErrorCase{"screenshot shot.png", "screenshot: no renderer: this build has no window back end yet"},
#endif
        ErrorCase{"screenshot", "screenshot: expected screenshot FILE"}));

// ---- the command table: every command's word count is checked and every command is documented --
TEST(ScriptCommands, TooFewOrTooManyWordsShowTheUsage) {
    // One session serves all commands, because a refused line must leave it untouched; the frame
    // check at the end relies on that.
    SessionFixture f("driver-probe");
    for (const Script::Command& c : Script::AllCommands()) {
        // Word counts just outside the allowed range. A command taking 2 to 3 words is tried with
        // 1 and with 4.
        std::vector<std::size_t> counts;
        // A command that needs no words has no too-short form, and subtracting from zero would not
        // give a usable count.
        if (c.minArgs > 0) counts.push_back(c.minArgs - 1);
        // A maximum of 100 or more is taken as "no upper limit", so no too-long line is built for
        // it.
        if (c.maxArgs < 100) counts.push_back(c.maxArgs + 1);
        for (std::size_t n : counts) {
            std::string line = c.name;
            // The filler "1" need not make sense as a path, key or field: the usage message is
            // expected whatever the words say, so counting has to come before reading them.
            for (std::size_t i = 0; i < n; ++i) line += " 1";
            std::string error;
            EXPECT_FALSE(f.script->RunLine(line, &error)) << line;
            // RunLine hands back the bare message without a script name or line number, so the
            // whole text can be compared, not just a part.
            EXPECT_EQ(error, std::string(c.name) + ": expected " + c.usage) << line;
        }
    }
    // Catches a command that moves time before counting its words, which the error text alone
    // would not show.
    EXPECT_EQ(f.session->frame(), 0u) << "a refused command ran";
}

// Ties the command table to the guide: adding a command without both a table row and an example
// line fails here.
TEST(ScriptCommands, EveryCommandHasARowAndAnExampleInTheDriverGuide) {
    // The guide is found relative to the source data folder, so docs must stay a sibling of that
    // folder.
    std::ifstream in(std::filesystem::path(QV_SOURCE_DATA_DIR) / ".." / "docs" / "driver.md");
    ASSERT_TRUE(in) << "docs/driver.md not found";
    std::vector<std::string> rows, examples;
    // Switched on at the examples heading and not switched off again. Whatever follows to the end
    // of the guide counts as an example, so the examples belong in its last section.
    bool inExamples = false;
    for (std::string l; std::getline(in, l);) {
        // Rows are collected from the whole guide, before and after the examples heading. A row
        // counts only if its first cell opens with a backtick.
        if (l.rfind("| `", 0) == 0) rows.push_back(l);
        if (l.rfind("### An example for every command", 0) == 0) inExamples = true;
        // Skips blank lines, headings and code fences. Script comments start with '#' as well and
        // are dropped the same way.
        if (inExamples && !l.empty() && l[0] != '#' && l[0] != '`') examples.push_back(l);
    }
    for (const Script::Command& c : Script::AllCommands()) {
        const std::string name = c.name;
        // Looks for the backtick, the name, then a space or the closing backtick. That keeps a row
        // for `wait-game` from passing as the row for `wait`.
        auto documented = [&](const std::string& row) {
            return row.find("`" + name + " ") != std::string::npos ||
                   row.find("`" + name + "`") != std::string::npos;
        };
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), documented)) << name << " has no row";
        EXPECT_TRUE(
            std::any_of(examples.begin(), examples.end(),
                        [&](const std::string& l) { return l == name || l.rfind(name + " ", 0) == 0; }))
            << name << " has no example";
    }
}

// At time scale 0 game time does not move, so wait-game could never reach its goal and must give
// up by itself. Without that limit this test would hang instead of failing.
TEST(Script, WaitGameFailsWhenGameTimeStands) {
    SessionFixture f("driver-probe");
    EXPECT_EQ(f.Run("call Probe DriverProbe.SetTimeScale 0\nwait-game 1\n"), 1);
    EXPECT_NE(f.err.str().find("test:2: wait-game 1: game time advanced only 0 s in 60"), std::string::npos)
        << f.err.str();
}

// Builds its session by hand because it damages the data folder, which has to be a private copy.
TEST(Script, RestartFailsClearlyWhenTheDataWentAway) {
    test::TempFolder data;
    // The whole fixture is copied, so that removing the index below leaves the folder used by the
    // other tests intact.
    std::filesystem::copy(Fixture("driver-probe"), data.path(), std::filesystem::copy_options::recursive);
    RegisterDriverTestTypes();
    // Both temporary folders are declared before the session and therefore outlive it, as locals
    // are destroyed in reverse order.
    test::TempFolder save;
    SessionSettings s;
    s.game.dataDir = data.path();
    s.game.saveDir = save.path();
    Session session(s);
    std::string why;
    ASSERT_TRUE(session.Start(&why)) << why;
    // Removed only after the first start has succeeded. The missing index is then met by the
    // restart, which shows that the data is read from disk again.
    std::filesystem::remove(data.path() / "scenes" / "index.json");
    std::ostringstream out, err;
    Script script(session, out, err);
    // The second argument is the script name that shows up in errors, here giving "t:1:".
    EXPECT_EQ(script.RunText("restart-app\n", "t"), 1);
    EXPECT_NE(err.str().find("t:1: restart-app: the game did not start again: no scenes/index.json"),
              std::string::npos)
        << err.str();
}

// ---- what the commands do ----------------------------------------------------------------------
TEST(Script, GetPrintsOneJsonLinePerFieldPath) {
    SessionFixture f("driver-probe");
    // Eight commands have to give exactly eight output lines, in the same order, so each result
    // below is found by its index.
    ASSERT_EQ(f.Run("get Probe DriverProbe.cardProperty[3].currentCardLevel\n"
                    "get Probe DriverProbe.cardProperty[1]\n"
                    "get Probe DriverProbe.numbers\n"
                    "get Probe DriverProbe.secret\n"
                    "get \"Canvas/Result Panel\" GameObject.activeSelf\n"
                    "get Probe/Arm Transform.position\n"
                    "get Probe DriverProbe.target\n"
                    "get-static DriverProbe.probeStatic\n"),
              0)
        << f.err.str();
    auto lines = f.OutLines();
    ASSERT_EQ(lines.size(), 8u);
    // Compares the whole object to pin both keys: "get" repeats the object and field path, and
    // "value" carries the result. The checks after it look mainly at "value".
    EXPECT_EQ(Json::parse(lines[0]),
              (Json{{"get", "Probe DriverProbe.cardProperty[3].currentCardLevel"}, {"value", 3}}));
    EXPECT_EQ(Json::parse(lines[1])["value"], (Json{{"currentCardLevel", 1}, {"name", "tongue"}}));
    EXPECT_EQ(Json::parse(lines[2])["value"], Json::array({1, 2, 3}));
    // A private field can be read, although the error table shows that setting it is refused.
    EXPECT_EQ(Json::parse(lines[3])["value"], 7);
    EXPECT_EQ(Json::parse(lines[4])["value"], false);
    EXPECT_EQ(Json::parse(lines[5])["value"], Json::array({1.0, 0.0, 0.0}));
    // A reference to an object prints as that object's path, the same form that set accepts for
    // this field.
    EXPECT_EQ(Json::parse(lines[6])["value"], "Canvas/Result Panel");
    // A static field belongs to no object, so "get" holds only COMPONENT.FIELD.
    EXPECT_EQ(Json::parse(lines[7]), (Json{{"get", "DriverProbe.probeStatic"}, {"value", 3}}));
}

TEST(Script, SetDecodesTheChangedFieldThroughItsSetter) {
    SessionFixture f("driver-probe");
    // Covers an array entry, a field inside a record, a vector, quoted text, an object reference,
    // the object's own properties and a static field.
    ASSERT_EQ(f.Run("set Probe DriverProbe.cardProperty[2].currentCardLevel 5\n"
                    "set Probe DriverProbe.numbers[0] 10\n"
                    "set Probe DriverProbe.aim [3, 4]\n"
                    "set Probe DriverProbe.label \"two words\"\n"
                    "set Probe DriverProbe.target \"Bare\"\n"
                    "set Probe Transform.localPosition [1, 2, 0]\n"
                    "set \"Canvas/Result Panel\" GameObject.activeSelf true\n"
                    "set-static DriverProbe.probeSwitch true\n"),
              0)
        << f.err.str();
    Engine& e = f.session->engine();
    auto* p = e.FindPath("Probe")->GetComponent<DriverProbe>();
    EXPECT_EQ(p->cardProperty[2].currentCardLevel, 5);
    EXPECT_EQ(p->cardProperty[2].name, "eye");  // the rest of the record is kept
    // Only the indexed entry changes: {1, 2, 3} becomes {10, 2, 3}.
    EXPECT_EQ(p->numbers, (std::vector<int>{10, 2, 3}));
    EXPECT_EQ(p->aim, (Vec2{3, 4}));
    EXPECT_EQ(p->label, "two words");
    // The text "Bare" was looked up as a path, and the field now refers to that very object.
    EXPECT_EQ(p->target.get(), e.FindPath("Bare"));
    EXPECT_EQ(e.FindPath("Probe")->transform.localPosition, (Vec3{1, 2, 0}));
    // Set through activeSelf but read through activeInHierarchy, so this also needs the parent
    // Canvas to be active.
    EXPECT_TRUE(e.FindPath("Canvas/Result Panel")->activeInHierarchy());
    EXPECT_TRUE(DriverProbe::probeSwitch);
    // A static outlives this session. Left true, it would break the error case that expects
    // probeSwitch to be found false when both run in one process.
    DriverProbe::probeSwitch = false;
}

TEST(Script, CallPassesJsonArgumentsAndPrintsReturnedValues) {
    SessionFixture f("driver-probe");
    // Five commands but three output lines: Reset returns nothing, and Write only adds to the log,
    // which the last command prints.
    ASSERT_EQ(f.Run("call Probe DriverProbe.Add 5\n"
                    "call Probe DriverProbe.Reset\n"
                    "call Probe DriverProbe.Name\n"
                    "call Probe DriverProbe.Write \"a line with spaces\"\n"
                    "log\n"),
              0)
        << f.err.str();
    auto lines = f.OutLines();
    ASSERT_EQ(lines.size(), 3u);
    // Add returns the new count: the starting 2 plus 5 is 7.
    EXPECT_EQ(Json::parse(lines[0]), (Json{{"call", "Probe DriverProbe.Add"}, {"value", 7}}));
    EXPECT_EQ(Json::parse(lines[1])["value"], "Probe");  // Reset returns nothing and prints nothing
    // Log lines are printed as plain text, not as JSON, so this one is not parsed.
    EXPECT_EQ(lines[2], "a line with spaces");
}

struct CompareCase {
    // The part after "expect Probe ", that is the field, the comparison and the JSON value.
    const char* expectation;
    // True when the run should return 0, false when it should return 1.
    bool holds;
};

class ScriptExpect : public ::testing::TestWithParam<CompareCase> {};

TEST_P(ScriptExpect, ComparesTheFoundValue) {
    SessionFixture f("driver-probe");
    std::string line = std::string("expect Probe ") + GetParam().expectation + "\n";
    // A malformed line returns 1 as well, so a case marked false must be well formed to prove
    // anything about the comparison.
    EXPECT_EQ(f.Run(line), GetParam().holds ? 0 : 1) << line << f.err.str();
}

// Numbers compare by value, so integer 2 equals 2.0. The ~= cases bracket its tolerance around
// 1.5: a difference of 0.00005 passes and 0.0002 does not. It works entry by entry on arrays, and
// a different length is a plain mismatch. Text, bools and whole records can be compared with ==.
INSTANTIATE_TEST_SUITE_P(
    Operators, ScriptExpect,
    ::testing::Values(
        CompareCase{"DriverProbe.count == 2", true}, CompareCase{"DriverProbe.count == 2.0", true},
        CompareCase{"DriverProbe.count != 2", false}, CompareCase{"DriverProbe.count != 3", true},
        CompareCase{"DriverProbe.count < 3", true}, CompareCase{"DriverProbe.count < 2", false},
        CompareCase{"DriverProbe.count <= 2", true}, CompareCase{"DriverProbe.count > 2", false},
        CompareCase{"DriverProbe.count >= 2", true}, CompareCase{"DriverProbe.speed ~= 1.50005", true},
        CompareCase{"DriverProbe.speed ~= 1.5002", false},
        CompareCase{"DriverProbe.aim ~= [0.25, -1.00001]", true},
        CompareCase{"DriverProbe.aim ~= [0.25]", false},
        CompareCase{"DriverProbe.cardProperty[0] == {\"currentCardLevel\": 0, \"name\": \"spines\"}", true},
        CompareCase{"DriverProbe.label == \"probe\"", true}, CompareCase{"DriverProbe.flag == false", true},
        CompareCase{"GameObject.tag == \"Probe\"", true}));

TEST(Script, FramesAndWaitsAdvanceTheFixedStep) {
    SessionFixture f("driver-probe");
    ASSERT_EQ(f.Run("frames 3\nwait 1\ncall Probe DriverProbe.SetTimeScale 0.5\nwait-game 1\n"), 0)
        << f.err.str();
    // One second is 60 fixed frames. At time scale 0.5 each frame adds only half a step of game
    // time, so wait-game 1 needs 120 frames where wait 1 needed 60.
    EXPECT_EQ(f.session->frame(), 3u + 60u + 120u);
    // Game time is 3/60 + 1 + 1 = 2.05 s, although 183 frames went by. The small margin allows for
    // rounding while the steps are summed.
    EXPECT_NEAR(f.session->engine().time().time, 3.0 / 60 + 1 + 1, 1e-4);
}

TEST(Script, WaitUntilStepsUntilTheExpectationHolds) {
    SessionFixture f("driver-probe");
    // The hold comes first because heldFrames grows only while the pointer is held.
    ASSERT_EQ(f.Run("hold\nwait-until 2 Probe DriverProbe.heldFrames >= 30\n"), 0) << f.err.str();
    // The count grows by one a frame and reaches 30 at frame 30, well before the 2 s limit of 120
    // frames. An exact match shows that the wait stops at once and takes no extra frame.
    EXPECT_EQ(f.session->frame(), 30u);
}

TEST(Script, HoldReleaseAndEscapeReachTheGameInTheNextFrame) {
    SessionFixture f("driver-probe");
    // Input commands take no frame themselves: escapes is still 0 right after the key line. Two
    // frames later it is 1 and not 2, so one key line is one press. heldFrames stays at 10 through
    // the 5 frames after the release.
    ASSERT_EQ(
        f.Run("hold\nframes 10\nrelease\nframes 5\nkey escape\nexpect Probe DriverProbe.escapes == 0\n"
              "frames 2\nexpect Probe DriverProbe.heldFrames == 10\nexpect Probe DriverProbe.escapes == 1\n"),
        0)
        << f.err.str();
}

TEST(Script, DumpShowsObjectsComponentsAndPrivateState) {
    SessionFixture f("driver-probe");
    ASSERT_EQ(f.Run("dump Probe\ndump\n"), 0) << f.err.str();
    auto lines = f.OutLines();
    // With a path, dump shows one object; without one, the whole scene. Each result is a single
    // line.
    ASSERT_EQ(lines.size(), 2u);
    Json probe = Json::parse(lines[0]);
    EXPECT_EQ(probe["path"], "Probe");
    EXPECT_EQ(probe["tag"], "Probe");
    // Children are listed by name, while the object's own entry and the scene list use full paths.
    EXPECT_EQ(probe["children"], Json::array({"Arm"}));
    EXPECT_EQ(probe["components"][0]["type"], "DriverProbe");
    EXPECT_EQ(probe["components"][0]["fields"]["secret"], 7);
    EXPECT_EQ(probe["components"][0]["fields"]["count"], 2);
    Json scene = Json::parse(lines[1]);
    std::vector<std::string> paths;
    for (auto& o : scene["objects"]) paths.push_back(o["path"]);
    // The order is part of the check: a parent comes straight before its descendants, and the
    // inactive panel and its button are listed too.
    EXPECT_EQ(paths, (std::vector<std::string>{"Probe", "Probe/Arm", "Canvas", "Canvas/Result Panel",
                                               "Canvas/Result Panel/Restart", "Canvas/Go", "Canvas/Locked",
                                               "Canvas/Under", "Canvas/Cover", "Bare"}));
    // Index 3 is Canvas/Result Panel in the list above, which starts inactive.
    EXPECT_EQ(scene["objects"][3]["active"], false);
}

TEST(Script, GetAndDumpReadEveryObjectPropertyAlike) {
    SessionFixture f("driver-probe");
    // The four objects differ in shape: one without components or parent, one with a child, one
    // that is a child, and an inactive one whose path needs quotes.
    for (const char* path : {"Bare", "Probe", "Probe/Arm", "\"Canvas/Result Panel\""}) {
        ASSERT_EQ(f.Run(std::string("dump ") + path + "\n"), 0) << f.err.str();
        // Kept in a variable because each get below replaces the last output line.
        Json dumped = f.LastJson();
        for (const ObjectProperty& p : ObjectProperties::All()) {
            // Properties without a dump key have nothing in the dump to compare with.
            if (!p.dumpKey) continue;
            const bool inTransform = p.owner == PropertyOwner::Transform;
            ASSERT_EQ(f.Run(std::string("get ") + path + " " + ObjectProperties::OwnerName(p.owner) + "." +
                            p.name + "\n"),
                      0)
                << f.err.str();
            // Transform properties sit in a nested "transform" object, the others at the top level
            // of the dump.
            EXPECT_EQ(f.LastJson()["value"], inTransform ? dumped["transform"][p.dumpKey] : dumped[p.dumpKey])
                << path << " " << p.name;
        }
    }
    // Only Bare is marked to survive scene loads; both ways of reading show it.
    ASSERT_EQ(f.Run("expect Bare GameObject.survive == true\nexpect Probe GameObject.survive == false\n"
                    "expect Probe/Arm GameObject.parent == \"Probe\"\nexpect Bare GameObject.parent == null\n"
                    "expect Probe GameObject.children == [\"Arm\"]\ndump Bare\n"),
              0)
        << f.err.str();
    EXPECT_EQ(f.LastJson()["survive"], true);
}

TEST(Script, LogPrintsOnlyLinesWrittenSinceTheLastLog) {
    SessionFixture f("driver-probe");
    // Each log starts where the one before it ended, so the third prints nothing. expect-log looks
    // only at lines not yet printed and matches part of a line: "thr" is found in "three".
    ASSERT_EQ(
        f.Run("call Probe DriverProbe.Write \"one\"\nlog\ncall Probe DriverProbe.Write \"two\"\nlog\nlog\n"
              "call Probe DriverProbe.Write \"three\"\nexpect-log thr\n"),
        0)
        << f.err.str();
    EXPECT_EQ(f.OutLines(), (std::vector<std::string>{"one", "two"}));
}

TEST(Script, ClickPressesAShownButtonAsAPlayerWould) {
    SessionFixture f("driver-probe");
    // Each click on Go adds one, taking count from 2 to 4. No frames line stands between them, so
    // a click must have taken full effect before the next command runs. Restart, refused in the
    // error table while its panel is inactive, can be clicked once the panel is shown.
    ASSERT_EQ(f.Run("click Canvas/Go\nclick Canvas/Go\nexpect Probe DriverProbe.count == 4\n"
                    "set \"Canvas/Result Panel\" GameObject.activeSelf true\nclick \"Canvas/Result "
                    "Panel/Restart\"\n"),
              0)
        << f.err.str();
}

TEST(Script, PauseAndResumeRaiseTheApplicationNotifications) {
    SessionFixture f("driver-probe");
    ASSERT_EQ(f.Run("pause-app\nresume-app\nlog\n"), 0) << f.err.str();
    EXPECT_EQ(f.OutLines(), (std::vector<std::string>{"probe paused", "probe resumed"}));
}

// The window's focus: lost lets go of the held pointer and pauses, once per change; while away the
// loop's frames go by and the game takes none of them; gained resumes.
TEST(Script, FocusLostStopsTheGamesFramesUntilItIsGained) {
    SessionFixture f("driver-probe");
    ASSERT_EQ(f.Run("frames 3\nhold\nfocus-lost\nfocus-lost\nframes 30\nwait 1\nlog\n"), 0) << f.err.str();
    EXPECT_EQ(f.OutLines(), (std::vector<std::string>{"probe paused"}));
    // Two counters part ways here: the engine stays at the 3 frames it took before the focus went,
    // while the session goes on to 93.
    EXPECT_EQ(f.session->engine().time().frameCount, 3u);
    EXPECT_EQ(f.session->frame(), 3u + 30u + 60u);
    // Clears the output so that the next check sees only what the second run printed.
    f.out.str("");
    ASSERT_EQ(f.Run("focus-gained\nfocus-gained\nframes 2\nlog\n"), 0) << f.err.str();
    EXPECT_EQ(f.OutLines(), (std::vector<std::string>{"probe resumed"}));
    // Two more game frames on top of 3. The 90 frames spent away are not caught up.
    EXPECT_EQ(f.session->engine().time().frameCount, 5u);
    EXPECT_FALSE(f.session->engine().input().pointerHeld) << "the hold before the focus went is let go";
}

TEST(Script, RestartAppQuitsAndStartsAgainOnTheSameSaveFolder) {
    SessionFixture f("driver-probe");
    // Remember goes to the save folder and survives the restart. The count of 50 lives only in the
    // running scene and is back at 2 afterwards.
    ASSERT_EQ(f.Run("call Probe DriverProbe.Remember \"best\" 120\n"
                    "set Probe DriverProbe.count 50\n"
                    "frames 5\n"
                    "restart-app\n"
                    "expect Probe DriverProbe.count == 2\n"
                    "call Probe DriverProbe.Recall \"best\"\n"
                    "call Probe DriverProbe.Recall \"quits\"\n"),
              0)
        << f.err.str();
    auto lines = f.OutLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Json::parse(lines[0])["value"], 120);
    EXPECT_EQ(Json::parse(lines[1])["value"], 1);  // the quit notification ran before the restart
    // The restarted game counts its frames from zero, and the commands after restart-app have not
    // stepped it.
    EXPECT_EQ(f.session->engine().time().frameCount, 0u);
}

TEST(Script, CommentsBlankLinesAndQuotedWords) {
    SessionFixture f("driver-probe");
    // A '#' inside quotes is text, while one outside starts a comment that runs to the end of the
    // line. Empty and all-blank lines are skipped without an error.
    ASSERT_EQ(f.Run("# a comment\n\n   \nset Probe DriverProbe.label \"# not a comment\"  # but this is\n"
                    "expect Probe DriverProbe.label == \"# not a comment\"\n"),
              0)
        << f.err.str();
}

TEST(Script, DigestFollowsTheState) {
    SessionFixture f("driver-probe");
    ASSERT_EQ(f.Run("digest\ndigest\nset Probe DriverProbe.speed 2\ndigest\n"), 0) << f.err.str();
    auto lines = f.OutLines();
    ASSERT_EQ(lines.size(), 3u);
    // Equal digests also show that taking a digest does not itself change the state it covers. The
    // value is only compared with others, so no fixed digest has to be kept up to date.
    EXPECT_EQ(Json::parse(lines[0])["digest"], Json::parse(lines[1])["digest"]);
    EXPECT_NE(Json::parse(lines[1])["digest"], Json::parse(lines[2])["digest"]);
}

TEST(Script, StopsQuietlyAtTheFrameLimit) {
    RegisterDriverTestTypes();
    test::TempFolder save;
    SessionSettings s;
    s.game.dataDir = Fixture("driver-probe");
    s.game.saveDir = save.path();
    // The first line uses 4 of the 10 frames, so "frames 100" is cut short after 6 more and the
    // third line is not run.
    s.frameBudget = 10;
    Session session(s);
    ASSERT_TRUE(session.Start(nullptr));
    std::ostringstream out, err;
    Script script(session, out, err);
    // Reaching the limit is not a failure: the run returns 0 although a notice goes to the error
    // stream.
    EXPECT_EQ(script.RunText("frames 4\nframes 100\nset Probe DriverProbe.count 9\n", "t"), 0);
    // This flag, not the return value, tells a cut-short run from one that finished.
    EXPECT_TRUE(script.stoppedAtLimit());
    EXPECT_EQ(session.frame(), 10u);
    EXPECT_NE(err.str().find("t:2: stopped at the frame limit (10 frames)"), std::string::npos) << err.str();
    EXPECT_EQ(session.engine().FindPath("Probe")->GetComponent<DriverProbe>()->count, 2);
}

struct TokenCase {
    const char* line;
    // The words exactly as written, with their quotes and escapes still in place.
    std::vector<std::string> words;
};

class ScriptTokens : public ::testing::TestWithParam<TokenCase> {};

TEST_P(ScriptTokens, SplitsOutsideJsonValues) {
    EXPECT_EQ(Script::Tokenize(GetParam().line), GetParam().words);
}

// Blanks split words only outside quotes, brackets and braces, so a JSON value stays one word.
// Quotes are kept, which leaves the word ready to be parsed as JSON. An unclosed brace takes the
// rest of the line and is still returned as a word; reporting it is left to the command, as in the
// "bad JSON" error cases.
INSTANTIATE_TEST_SUITE_P(
    Words, ScriptTokens,
    ::testing::Values(
        TokenCase{"frames 3", {"frames", "3"}}, TokenCase{"  hold\t", {"hold"}},
        TokenCase{"# all comment", {}},
        TokenCase{"set A B.c {\"x\": [1, 2], \"y\": \"a b\"}",
                  {"set", "A", "B.c", "{\"x\": [1, 2], \"y\": \"a b\"}"}},
        TokenCase{"call A B.C \"x y\" [1, 2] 3", {"call", "A", "B.C", "\"x y\"", "[1, 2]", "3"}},
        TokenCase{"get \"Canvas/Result Panel\" B.c # note", {"get", "\"Canvas/Result Panel\"", "B.c"}},
        TokenCase{"set A B.c \"say \\\"hi\\\" #1\"", {"set", "A", "B.c", "\"say \\\"hi\\\" #1\""}},
        TokenCase{"set A B.c {\"open\": 1", {"set", "A", "B.c", "{\"open\": 1"}}));

}  // namespace
}  // namespace qv::drivertest

#if __has_include("platform/sdl/SdlBackend.h")
namespace qv::drivertest {
namespace {
TEST(Script, ScreenshotRendersOffscreenAndWritesAPng) {
    SessionFixture f("driver");
    test::TempFolder files;
    auto png = files.path() / "lab.png";
    // The path is quoted because a temporary folder may have blanks in its name. The frames after
    // the screenshot show that the session can go on stepping once it has rendered.
    ASSERT_EQ(f.Run("frames 2\nscreenshot \"" + png.string() + "\"\nframes 2\n"), 0) << f.err.str();
    std::ifstream in(png, std::ios::binary);
    // Zeroed, so a missing or too short file fails the comparison instead of reading uninitialised
    // bytes.
    char magic[4] = {};
    in.read(magic, 4);
    // A PNG file starts with one non-text byte followed by the letters "PNG", so the comparison
    // begins at the second byte.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}
}  // namespace
}  // namespace qv::drivertest
#endif
