/*
 * Turns the program's arguments into an Options value, or into one line saying what is wrong with
 * them. ParseOptions works in two stages: it looks each argument up in two tables, one of plain
 * flags and one of options that take a value, whose small functions write straight into the
 * result; then it checks which options may stand together. The first problem ends the parse, so
 * the options of a failed result may be half filled and the caller has to test ok() first.
 * FrameBudget is asked later, once the frame step is final, since a replay replaces it with the
 * recording's.
 */
#include "app/Options.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "platform/services/DailyBoard.h"
#include "platform/services/LanguageSetting.h"

namespace qv {

namespace {

// The whole text has to be digits: for "12x" from_chars stops at the x, so the end check fails. A
// number too large for 64 bits fails through ec. After a false result out may already hold a
// partial value (12 here), so callers must not use it.
bool ParseUnsigned(const std::string& s, uint64_t& out) {
    if (s.empty() || s[0] == '+' || s[0] == '-') return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Accepts the text only when stod used all of it, so "0.5s" fails. stod also reads "inf" and
// "nan", which isfinite turns away; otherwise they could slip past range checks, as a comparison
// with nan is false.
bool ParseDouble(const std::string& s, double& out) {
    // std::stod skips leading white space: " 0.5" is not a number a user meant to type.
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return false;
    // stod throws both when there is no number at all and when it is out of a double's range;
    // either becomes a plain false.
    try {
        std::size_t used = 0;
        out = std::stod(s, &used);
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

// Stream formatting keeps the limits short in messages: 0.0001 stays "0.0001" and 1e9 becomes
// "1e+09", where std::to_string would pad them with zeros.
std::string FormatLimit(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

}  // namespace

std::optional<uint64_t> Options::FrameBudget() const {
    std::optional<uint64_t> budget = frames;
    if (seconds) {
        // Part of a frame counts as a whole one: 1 second at 0.3 a frame is 3.33, so 4 frames. The
        // small subtraction absorbs rounding in the division; without it a quotient a hair above
        // 600 would give 601. At the parser's limits the result is 1e9 / 1e-4 = 1e13, which fits
        // the counter.
        auto n = static_cast<uint64_t>(std::ceil(*seconds / dt - 1e-9));
        // With both limits given the smaller wins: 10 seconds at 1/60 is 600 frames, so --frames
        // 100 stops at 100.
        budget = budget ? std::min(*budget, n) : n;
    }
    return budget;
}

OptionsResult ParseOptions(const std::vector<std::string>& args) {
    OptionsResult r;
    Options& o = r.options;
    o.args = args;
    // Returns a copy of the result with the message in it, so that "return fail(...)" leaves
    // ParseOptions in one step.
    auto fail = [&](std::string message) {
        if (r.error.empty()) r.error = std::move(message);
        return r;
    };

    using Flag = std::function<void()>;
    using Valued = std::function<std::string(const std::string&)>;  // returns an error or ""
    // The functions hold references to the local result, so the table must not outlive this call.
    const std::map<std::string, Flag> flags = {
        {"--headless", [&] { o.headless = true; }},     {"--bot", [&] { o.bot = true; }},
        {"--fullscreen", [&] { o.fullscreen = true; }}, {"--help", [&] { o.help = true; }},
        {"--version", [&] { o.version = true; }},       {"--log-stderr", [&] { o.logToStderr = true; }},
        {"--no-ads", [&] { o.noAds = true; }},          {"--check-data", [&] { o.checkData = true; }},
        {"--ask-name", [&] { o.askName = true; }},
    };
    // Makes the handler for a plain text option. An empty value is refused because an empty string
    // in Options means "not given": "--script=" would otherwise pass unnoticed. The handler refers
    // to the field itself, not to this function's parameter, so it stays valid after the return.
    auto text = [](std::string& target) {
        return [&target](const std::string& v) -> std::string {
            if (v.empty()) return "needs a non-empty value";
            target = v;
            return "";
        };
    };
    // A handler's error is the end of a sentence; the loop below puts "option --dt " in front of
    // it.
    const std::map<std::string, Valued> valued = {
        {"--dt",
         [&](const std::string& v) -> std::string {
             double d;
             // Too small a step such as 0.00001 passes this test and gets its own message from the
             // next one.
             if (!ParseDouble(v, d) || d <= 0 || d > Options::kMaxDt)
                 return "expects seconds per frame in (0, 0.3], got \"" + v + "\"";
             // Smaller steps would take the game ages to move at all (a bot run never ends).
             if (d < Options::kMinDt)
                 return "expects at least " + FormatLimit(Options::kMinDt) + " seconds per frame, got \"" +
                        v + "\"";
             o.dt = d;
             return "";
         }},
        {"--seed",
         [&](const std::string& v) -> std::string {
             if (!ParseUnsigned(v, o.seed)) return "expects an unsigned integer, got \"" + v + "\"";
             // Tells a seed typed as 1 from the default 1.
             o.seedGiven = true;
             return "";
         }},
        {"--runs",
         [&](const std::string& v) -> std::string {
             uint64_t n;
             // The upper bound also keeps the cast to int below from overflowing.
             if (!ParseUnsigned(v, n) || n < 1 || n > 1000000)
                 return "expects a count of at least 1, got \"" + v + "\"";
             o.runs = static_cast<int>(n);
             // The checks at the end need this, as --runs 1 leaves the same number as no --runs at
             // all.
             o.runsGiven = true;
             return "";
         }},
        {"--career",
         [&](const std::string& v) -> std::string {
             uint64_t n;
             if (!ParseUnsigned(v, n) || n < 1 || n > 1000000)
                 return "expects a count of at least 1, got \"" + v + "\"";
             // Never 0 here, so a nonzero career is itself the sign that the option was given.
             o.career = static_cast<int>(n);
             return "";
         }},
        {"--seconds",
         [&](const std::string& v) -> std::string {
             double d;
             if (!ParseDouble(v, d) || d <= 0)
                 return "expects a positive number of seconds, got \"" + v + "\"";
             if (d > Options::kMaxSeconds)
                 return "expects at most " + FormatLimit(Options::kMaxSeconds) + " seconds, got \"" + v +
                        "\"";
             o.seconds = d;
             return "";
         }},
        {"--frames",
         [&](const std::string& v) -> std::string {
             uint64_t n;
             if (!ParseUnsigned(v, n) || n < 1)
                 return "expects a frame count of at least 1, got \"" + v + "\"";
             o.frames = n;
             return "";
         }},
        {"--size",
         [&](const std::string& v) -> std::string {
             const auto x = v.find('x');
             uint64_t w = 0, h = 0;
             // Splits at the first x: "1280x720" gives 1280 and 720, while "1280x720x2" leaves
             // "720x2", which is no number. The missing x has to be tested first, before its
             // position is used to cut the text.
             if (x == std::string::npos || !ParseUnsigned(v.substr(0, x), w) ||
                 !ParseUnsigned(v.substr(x + 1), h) || w < 320 || h < 180 || w > 7680 || h > 4320)
                 return "expects WIDTHxHEIGHT from 320x180 to 7680x4320, got \"" + v + "\"";
             o.width = static_cast<int>(w);
             o.height = static_cast<int>(h);
             return "";
         }},
        {"--script", text(o.script)},
        {"--data", text(o.dataDir)},
        {"--save-dir", text(o.saveDir)},
        {"--cloud-dir", text(o.cloudDir)},
        {"--services",
         [&](const std::string& v) -> std::string {
             bool address = v.rfind("http://", 0) == 0 && v.size() > 7;
#ifdef __EMSCRIPTEN__
             // The page's own origin, which a web host serves over TLS as often as not.
             address = address || (v.rfind("https://", 0) == 0 && v.size() > 8);
#endif
             if (v != "off" && !address)
                 return "expects a server's address (http://HOST:PORT) or off, got \"" + v + "\"";
             // "off" is kept as a word, not turned into an empty string: empty leaves the stored
             // choice alone, while "off" makes ApplyDesktopSettings erase it.
             o.services = v;
             return "";
         }},
        {"--daily",
         [&](const std::string& v) -> std::string {
             if (!daily::IsDate(v)) return "expects a date YYYY-MM-DD, got \"" + v + "\"";
             o.daily = v;
             return "";
         }},
        {"--language",
         [&](const std::string& v) -> std::string {
             // The code is decoded here just to check it; the text is stored, and ChooseLanguage
             // decodes it again.
             if (!LanguageFromCode(v)) return "expects eng, kor, rom or chs, got \"" + v + "\"";
             o.language = v;
             return "";
         }},
        {"--record", text(o.record)},
        {"--replay", text(o.replay)},
        {"--screenshot", text(o.screenshot)},
        {"--stats", text(o.stats)},
        {"--player", text(o.playerModel)},
    };

    std::set<std::string> seen;
    // The index also moves inside the body, when an option takes the next argument as its value.
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> inlineValue;
        // Cuts at the first equals sign, so "--data=/a=b" gives the value "/a=b". The value has to
        // be taken before arg is shortened to the name.
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        // A repeated option would silently win over the first: refused instead.
        if ((flags.count(arg) || valued.count(arg)) && !seen.insert(arg).second)
            return fail("option " + arg + " is given twice");
        if (auto f = flags.find(arg); f != flags.end()) {
            // Even "--bot=" is refused, since an empty inline value still counts as given.
            if (inlineValue) return fail("option " + arg + " takes no value");
            f->second();
            continue;
        }
        auto v = valued.find(arg);
        if (v == valued.end()) {
            if (arg.rfind("-", 0) == 0) return fail("unknown option " + arg + " (see --help)");
            return fail("unexpected argument \"" + arg + "\" (see --help)");
        }
        std::string value;
        if (inlineValue) {
            value = *inlineValue;
        } else {
            // A missing value, or another option where the value should be ("-" alone is stdin).
            if (i + 1 >= args.size() || (args[i + 1].rfind("--", 0) == 0))
                return fail("option " + arg + " needs a value");
            // Steps over the value so that the loop does not read it as an option. A value that
            // itself begins with "--" can be given only in the form with an equals sign.
            value = args[++i];
        }
        if (std::string e = v->second(value); !e.empty()) return fail("option " + arg + " " + e);
    }

    // Help and version skip the checks on combinations, so "--help --runs 5" still prints the
    // help. An unknown option or a bad value has already failed above.
    if (o.help || o.version) return r;
    // Script, bot and replay each drive the game by themselves, so no two may be given together.
    if (!o.script.empty() && !o.replay.empty()) return fail("--script and --replay cannot be used together");
    if (o.bot && !o.script.empty()) return fail("--bot and --script cannot be used together");
    if (o.bot && !o.replay.empty()) return fail("--bot and --replay cannot be used together");
    if (!o.record.empty() && !o.replay.empty()) return fail("--record and --replay cannot be used together");
    if (o.runsGiven && !o.bot) return fail("--runs needs --bot");
    if (o.career && !o.bot) return fail("--career needs --bot");
    if (o.career && o.runsGiven) return fail("--career and --runs cannot be used together");
    if (!o.playerModel.empty() && !o.bot) return fail("--player needs --bot");
    if (!o.stats.empty() && !o.bot && o.replay.empty() && o.script.empty())
        return fail("--stats needs --bot, --script or --replay");
    // Without a window nobody can close the game, so a headless start needs something that brings
    // it to an end.
    if (o.headless && !o.bot && o.script.empty() && o.replay.empty() && !o.frames && !o.seconds)
        return fail("--headless needs --script, --bot, --replay, --frames or --seconds");
    return r;
}

// The text also opens the log and goes into a recording's header. QV_VERSION has to be something
// that can be appended to a string, such as a quoted literal.
std::string VersionText() {
#ifdef QV_VERSION
    return std::string("quorvid ") + QV_VERSION;
#else
    return "quorvid (unversioned)";
#endif
}

// A raw string, printed exactly as typed, line breaks included. Its limits and defaults are
// written by hand: a change to kMinDt, kMaxDt, kMaxSeconds or the default size has to be repeated
// here.
std::string HelpText() {
    return R"(usage: quorvid [options]
Plays Quorvid in a window, or headless for scripts, bots, replays and tests.

  --headless          no window; fixed frame step
  --dt SECONDS        frame step, 0.0001 to 0.3 (default 1/60)
  --seed N            seed of the game's random source (default 1)
  --script FILE       run a driver script ("-" reads standard input); see docs/driver.md
  --bot               let the bot play
  --runs N            runs the bot plays (default 1)
  --career N          the bot plays N runs as one player's career: lobby, shop, reveals, restart
                      (a new profile in a temporary folder unless --save-dir is given)
  --player NAME       bot: the player model it plays as, from bot.json's playerModels
                      (novice, casual, expert; default: bot.json's defaultPlayerModel)
  --seconds S         stop after S seconds of frame time (at most 1e9)
  --frames N          stop after N frames
  --data DIR          game data (default: installed data, else the source tree's)
  --save-dir DIR      profile and save folder (default: $XDG_DATA_HOME/quorvid)
  --cloud-dir DIR     cloud saved games and leaderboard, e.g. a synchronised folder (kept in the
                      save folder's settings.json; default: the save folder's cloud/)
  --check-data        check every scene and template at this start (otherwise done only when
                      the data folder or the program changed since the last good check)
  --services URL      play with a Quorvid server's saved games and leaderboard (http://HOST:PORT;
                      kept in settings.json; "off": the cloud folder again)
  --no-ads            turn the sponsor breaks off: videos count as watched at once (kept in
                      settings.json; the settings panel switches them back on)
  --ask-name          a script or a headless start asks for the display name at the first board
                      or cloud screen, as the window does
  --daily DATE        every run is that day's daily run (YYYY-MM-DD, UTC): its world, the
                      standard loadout and its ghost; only today's first run is posted
  --language LANG     eng, kor, rom or chs: the interface language (kept in settings.json, as
                      the settings panel's choice is; default: chs)
  --record FILE       write the seed, options and every input with its frame
  --replay FILE       play a recording back and print its state digest
  --screenshot FILE   write a PNG of the last frame
  --size WxH          window size, or headless picture size (default 1280x720)
  --fullscreen        open the window full screen (F11 switches)
  --stats FILE        bot: one JSON line per run and a summary; script/replay: the digest
  --log-stderr        also write the game's log to standard error (it is always written to
                      quorvid.log in the save folder; the previous sitting's is quorvid.previous.log)
  --help, --version
Exit codes: 0 done, 1 a script command or run failed, 2 bad command line.
)";
}

}  // namespace qv
