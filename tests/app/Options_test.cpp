/*
 * Feeds command lines to the program and checks what comes back. Bad lines go to RunProgram, which
 * must return 2 with its complaint on the error stream and an empty output stream; good lines go
 * to ParseOptions, whose fields are compared with the values typed or with the defaults. Words
 * turns a line into the argument list, so a table row reads as a user would type it.
 */
#include "app/Options.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/Program.h"

namespace qv {
namespace {

// Splits at white space and drops it, with no notion of quotes: no argument built here can hold a
// space or be empty. A test that needs such an argument has to build the list itself.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The message stands without the program's name before it and the line break after it; the test
// adds both.
struct BadLine {
    const char* args;
    const char* message;
};

class OptionsBad : public ::testing::TestWithParam<BadLine> {};

// The program prints one line naming the problem and exits with 2, before starting anything.
TEST_P(OptionsBad, ExitTwoWithOneLine) {
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(RunProgram(Words(GetParam().args), in, out, err), 2);
    std::string e = err.str();
    // Equality, not a search: a second complaint or a usage text after the first line would fail
    // the test as well.
    EXPECT_EQ(e, std::string("quorvid: ") + GetParam().message + "\n");
    EXPECT_EQ(out.str(), "");
}

// Numbers with white space before them are not numbers a user typed on purpose.
TEST(OptionsNumbers, ALeadingSpaceIsRefused) {
    for (const char* option : {"--dt", "--seconds"}) {
        SCOPED_TRACE(option);
        std::istringstream in;
        std::ostringstream out, err;
        // The list is written out because Words would eat the space. The complaint must repeat the
        // value with the space inside the quotes.
        EXPECT_EQ(RunProgram({"--headless", option, " 0.5", "--bot"}, in, out, err), 2);
        EXPECT_NE(err.str().find("got \" 0.5\""), std::string::npos) << err.str();
    }
}

// Several rows differ by one detail. --headless after --dt is not taken as its value, yet -4 after
// --seed is, and is then refused as a number. 1e-300 is above zero but under the 0.0001 floor;
// 1e300 fits a double but passes the limit of 1e+09, while 1e999 overflows a double. 2027 is no
// leap year, so its 29 February is no date. Repeats count across both spellings, --dt=0.01 and
// --dt 0.02.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, OptionsBad,
    ::testing::Values(
        BadLine{"--fly", "unknown option --fly (see --help)"},
        BadLine{"-x", "unknown option -x (see --help)"},
        BadLine{"extra", "unexpected argument \"extra\" (see --help)"},
        BadLine{"--headless --dt", "option --dt needs a value"},
        BadLine{"--dt --headless", "option --dt needs a value"},
        BadLine{"--headless --dt 0 --frames 1",
                "option --dt expects seconds per frame in (0, 0.3], got \"0\""},
        BadLine{"--headless --dt 0.4 --frames 1",
                "option --dt expects seconds per frame in (0, 0.3], got \"0.4\""},
        BadLine{"--headless --seed 1 --seed 2 --frames 1", "option --seed is given twice"},
        BadLine{"--headless --frames 1 --headless", "option --headless is given twice"},
        BadLine{"--headless --dt=0.01 --dt 0.02 --frames 1", "option --dt is given twice"},
        BadLine{"--headless --dt fast --frames 1",
                "option --dt expects seconds per frame in (0, 0.3], got \"fast\""},
        BadLine{"--headless --dt 1e-300 --bot",
                "option --dt expects at least 0.0001 seconds per frame, got \"1e-300\""},
        BadLine{"--headless --seconds 1e300",
                "option --seconds expects at most 1e+09 seconds, got \"1e300\""},
        BadLine{"--headless --seconds 1e999",
                "option --seconds expects a positive number of seconds, got \"1e999\""},
        BadLine{"--headless --seed 99999999999999999999 --bot",
                "option --seed expects an unsigned integer, got \"99999999999999999999\""},
        BadLine{"--seed -4 --bot", "option --seed expects an unsigned integer, got \"-4\""},
        BadLine{"--seed 12abc --bot", "option --seed expects an unsigned integer, got \"12abc\""},
        BadLine{"--bot --runs 0", "option --runs expects a count of at least 1, got \"0\""},
        BadLine{"--headless --seconds -1",
                "option --seconds expects a positive number of seconds, got \"-1\""},
        BadLine{"--headless --frames 2.5",
                "option --frames expects a frame count of at least 1, got \"2.5\""},
        BadLine{"--headless=yes --bot", "option --headless takes no value"},
        BadLine{"--size 1920", "option --size expects WIDTHxHEIGHT from 320x180 to 7680x4320, got \"1920\""},
        BadLine{"--size 100x100",
                "option --size expects WIDTHxHEIGHT from 320x180 to 7680x4320, got \"100x100\""},
        BadLine{"--size 1920x-1080",
                "option --size expects WIDTHxHEIGHT from 320x180 to 7680x4320, got \"1920x-1080\""},
        BadLine{"--data= --bot", "option --data needs a non-empty value"},
        BadLine{"--language fr --bot", "option --language expects eng, kor, rom or chs, got \"fr\""},
        BadLine{"--language ENG --bot", "option --language expects eng, kor, rom or chs, got \"ENG\""},
        BadLine{"--daily 2027-02-29 --bot", "option --daily expects a date YYYY-MM-DD, got \"2027-02-29\""},
        BadLine{"--daily 2027-1-2 --bot", "option --daily expects a date YYYY-MM-DD, got \"2027-1-2\""},
        BadLine{"--script a --replay b", "--script and --replay cannot be used together"},
        BadLine{"--bot --script a", "--bot and --script cannot be used together"},
        BadLine{"--bot --replay a", "--bot and --replay cannot be used together"},
        BadLine{"--replay a --record b", "--record and --replay cannot be used together"},
        BadLine{"--runs 3", "--runs needs --bot"}, BadLine{"--player novice", "--player needs --bot"},
        BadLine{"--stats s.jsonl", "--stats needs --bot, --script or --replay"},
        BadLine{"--headless", "--headless needs --script, --bot, --replay, --frames or --seconds"}));

// Mixes --name=value with --name value in one line to show that both are read.
TEST(Options, GoodLinesGiveTheirValues) {
    OptionsResult r = ParseOptions(
        Words("--headless --dt 0.02 --seed 42 --bot --runs 5 --seconds 30 --frames=900 --data d --save-dir s "
              "--record r.jsonl --screenshot shot.png --stats st.jsonl --size 1920x1080 --fullscreen "
              "--language=rom --no-ads"));
    ASSERT_TRUE(r.ok()) << r.error;
    const Options& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_DOUBLE_EQ(o.dt, 0.02);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_TRUE(o.bot);
    EXPECT_EQ(o.runs, 5);
    EXPECT_EQ(o.frames, 900u);
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.saveDir, "s");
    EXPECT_EQ(o.record, "r.jsonl");
    EXPECT_EQ(o.screenshot, "shot.png");
    EXPECT_EQ(o.stats, "st.jsonl");
    EXPECT_EQ(o.width, 1920);
    EXPECT_EQ(o.height, 1080);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.language, "rom");
    EXPECT_TRUE(o.noAds);
    // 30 s at 0.02 s is 1500 frames; the smaller limit wins.
    EXPECT_EQ(o.FrameBudget(), 900u);
}

TEST(Options, DefaultsAndStandardInput) {
    OptionsResult r = ParseOptions(Words("--headless --script -"));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.script, "-");
    EXPECT_DOUBLE_EQ(r.options.dt, 1.0 / 60);
    EXPECT_EQ(r.options.seed, 1u);
    EXPECT_EQ(r.options.runs, 1);
    // With neither --frames nor --seconds there is no limit at all, which is different from a
    // budget of zero.
    EXPECT_FALSE(r.options.FrameBudget().has_value());
    // No --dt here, so the default step counts: 1 s at 1/60 s per frame must come to 60 frames,
    // not 59 or 61 through rounding.
    EXPECT_EQ(ParseOptions(Words("--headless --seconds 1")).options.FrameBudget(), 60u);
}

TEST(Options, HelpAndVersionPrintAndExitZero) {
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(RunProgram({"--help"}, in, out, err), 0);
    EXPECT_NE(out.str().find("usage: quorvid [options]"), std::string::npos);
    EXPECT_NE(out.str().find("--save-dir DIR"), std::string::npos);
    // A fresh stream, because the version line is compared whole and out already holds the help
    // text. err is shared by both calls, so the check at the end covers them both.
    std::ostringstream vout;
    EXPECT_EQ(RunProgram({"--version"}, in, vout, err), 0);
    EXPECT_EQ(vout.str(), std::string("quorvid ") + QV_VERSION + "\n");
    EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace qv
