/*
 * Turns script text into actions on a Session, one line at a time. Run reads a line, RunLine
 * splits it with Tokenize, and Execute finds the command in kCommands, checks the word count and
 * calls the handler with a Call holding the words, the raw line and the place for the message.
 * Handlers that touch fields go through Resolve and then ReadPart or WritePart; those that let
 * frames pass go through Advance, which notes in stoppedAtLimit_ when the frame budget cut it
 * short. A handler returns false with the message set to fail its line. Run looks at that result
 * first, then at the limit and at a quit request, before it reads on.
 */
#include "app/Script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <istream>
#include <limits>
#include <ostream>
#include <sstream>

#include "app/FieldAccess.h"
#include "app/Session.h"
#include "app/StateDump.h"
#include "app/Window.h"
#include "platform/core/BoundedRead.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusNavigator.h"

namespace qv {

namespace {

// An absolute difference, not a relative one: for ~= 2.00005 matches 2, and 2.001 does not.
constexpr double kNearTolerance = 1e-4;

// Digits only, and the whole word must be used up: "12x" fails, and so does a number too big for
// 64 bits, which from_chars reports as out of range.
bool ParseCount(const std::string& s, uint64_t& out) {
    if (s.empty() || s[0] == '+' || s[0] == '-') return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// The longest wait a script may ask for: its frames must fit the frame counter.
constexpr double kMaxWaitSeconds = 1e9;

// Decimal seconds from 0 to kMaxWaitSeconds. std::stod throws on a word that is no number, and the
// catch turns that into false.
bool ParseSeconds(const std::string& s, double& out) {
    try {
        std::size_t used = 0;
        out = std::stod(s, &used);
        // stod stops at the first character it cannot use, so "5s" gives 5 with used == 1 and is
        // refused by the length test. It also accepts "nan" and "inf", which is why isfinite is
        // asked.
        return used == s.size() && std::isfinite(out) && out >= 0 && out <= kMaxWaitSeconds;
    } catch (...) {
        return false;
    }
}

// A value as the message quotes it: a short prefix, so a huge word never floods the output.
std::string Quoted(const std::string& text) {
    constexpr std::size_t kShown = 60;
    // A word of 100 bytes shows its first 60 and then "... (100 bytes)".
    return text.size() <= kShown ? text
                                 : text.substr(0, kShown) + "... (" + std::to_string(text.size()) + " bytes)";
}

// Parses one word as a JSON value. On false, error holds the whole message with the command in
// front, so handlers return without adding to it.
bool ParseJson(const std::string& cmd, const std::string& text, Json& out, std::string& error) {
    try {
        out = Json::parse(text);
    } catch (const Json::exception& e) {  // syntax, and numbers beyond the range of a double
        std::string what = e.what();
        // Drops what the exception text puts before the telling phrase, then caps the rest at 200
        // bytes, since the text can quote the input.
        if (auto at = what.find("syntax error"); at != std::string::npos) what = what.substr(at);
        if (auto at = what.find("number overflow"); at != std::string::npos) what = what.substr(at);
        if (what.size() > 200) what = what.substr(0, 200) + "...";
        error = cmd + ": bad JSON " + Quoted(text) + ": " + what;
        return false;
    }
    // Values are compared and copied recursively: a deep one is refused before that.
    if (!WithinDepth(out)) {
        error = cmd + ": JSON value nested deeper than " + std::to_string(kMostJsonDepth) + " levels";
        return false;
    }
    return true;
}

// An object path word: plain, or a JSON string when the names hold spaces.
std::string PathWord(const std::string& w) {
    // A word that starts with a quote but does not parse as a JSON string falls through and is
    // used as written, so the later lookup reports it. "Main Menu/Play" in quotes becomes the same
    // path without them.
    if (w.size() >= 2 && w.front() == '"') {
        try {
            Json j = Json::parse(w);
            if (j.is_string()) return j.get<std::string>();
        } catch (const Json::exception&) {
        }
    }
    return w;
}

// Equality with kNearTolerance applied to numbers at any depth: [1, 2.00005] is near [1, 2].
// Everything that is not a pair of numbers, arrays or objects must be equal exactly, so the number
// 1 is not near the string "1".
bool Near(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>()) <= kNearTolerance;
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!Near(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object() && b.is_object()) {
        // Equal sizes, together with each key of a being present in b, mean that both have the
        // same keys; without the size test extra keys in b would go unseen.
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!b.contains(it.key()) || !Near(it.value(), b[it.key()])) return false;
        return true;
    }
    return a == b;
}

// The words after the command, as one text (echo, expect-log).
std::string Rest(const std::string& line, const std::string& cmd) {
    // Works on the raw line, not on the words, so inner runs of spaces survive, and so does a #
    // that Tokenize would take for a comment: "echo a  # b" gives "a  # b". The command is the
    // first word, so the first match is the command itself.
    std::size_t at = line.find(cmd);
    std::string rest = at == std::string::npos ? "" : line.substr(at + cmd.size());
    std::size_t b = rest.find_first_not_of(" \t");
    std::size_t e = rest.find_last_not_of(" \t\r");
    rest = b == std::string::npos ? "" : rest.substr(b, e - b + 1);
    // Only a text that is one JSON string as a whole is decoded. One such as "a" "b" also starts
    // and ends with a quote but does not parse, and the assignment is never reached, so it stays
    // as typed.
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') {
        try {
            rest = Json::parse(rest).get<std::string>();
        } catch (...) {
        }
    }
    return rest;
}

}  // namespace

// Keeps references only: the session and both streams must outlive the Script.
Script::Script(Session& session, std::ostream& out, std::ostream& err)
    : session_(session), out_(out), err_(err) {}

// For example, set A/B C.pos [1, 2] gives four words, the last being "[1, 2]" with its space.
// Quotes and brackets stay in the words, because the JSON parser needs them later.
std::vector<std::string> Script::Tokenize(const std::string& line) {
    // A word ends at white space outside a JSON string or bracket; an unclosed one runs to the end
    // of the line and the JSON parser then reports what is missing.
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    std::vector<std::string> words;
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n) {
        while (i < n && space(line[i])) ++i;
        // A # starts a comment only where a word would begin; inside a word, as in a#b, it is an
        // ordinary character.
        if (i >= n || line[i] == '#') break;
        const std::size_t start = i;
        // Both kinds of bracket share one count and are not matched against each other; a mismatch
        // such as [1} is left for the JSON parser to refuse.
        int depth = 0;
        bool inString = false;
        while (i < n) {
            const char c = line[i];
            if (inString) {
                // Skips the character after a backslash, together with the step at the end of the
                // loop, so an escaped quote does not close the string.
                if (c == '\\')
                    ++i;
                else if (c == '"')
                    inString = false;
            } else if (c == '"') {
                inString = true;
            } else if (c == '[' || c == '{') {
                ++depth;
            } else if (c == ']' || c == '}') {
                --depth;
            } else if (space(c) && depth <= 0) {
                break;
            }
            ++i;
        }
        // A backslash as the last character of an open string takes i to n + 1; this brings it
        // back to the end of the line.
        i = std::min(i, n);
        words.push_back(line.substr(start, i - start));
    }
    return words;
}

int Script::RunText(const std::string& text, const std::string& sourceName) {
    std::istringstream in(text);
    return Run(in, sourceName);
}

// Blank and comment lines count too, so the number in a message matches the line in the source.
// The lines after a failure, the frame limit or a quit request are not run; only the failure gives
// 1.
int Script::Run(std::istream& in, const std::string& sourceName) {
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string error;
        bool ok = false;
        try {
            ok = RunLine(line, &error);
        } catch (const std::exception& e) {
            // Whatever a command runs into fails the line with a message, never the program.
            error = Tokenize(line).front() + ": " + e.what();
        }
        if (!ok) {
            err_ << sourceName << ":" << number << ": " << error << std::endl;
            return 1;
        }
        // Comes after the failure test, so a line that failed gives 1 even at the limit. The flag
        // means that frames were still wanted when the budget ran out: a wait that ends exactly on
        // the last allowed frame does not set it, and the script goes on until a command asks for
        // another frame.
        if (stoppedAtLimit_) {
            err_ << sourceName << ":" << number << ": stopped at the frame limit (" << session_.frame()
                 << " frames)" << std::endl;
            return 0;
        }
        if (session_.quitRequested()) {
            err_ << sourceName << ":" << number << ": the game asked to quit" << std::endl;
            return 0;
        }
    }
    return 0;
}

// An empty or comment line succeeds without doing anything. The error pointer may be null. An
// exception that a handler does not catch passes through here; Run catches it, but a direct caller
// has to do so itself.
bool Script::RunLine(const std::string& line, std::string* error) {
    std::vector<std::string> words = Tokenize(line);
    if (words.empty()) return true;
    std::string e;
    bool ok = Execute(words, line, e);
    if (!ok && error) *error = e;
    // Flushed after each command, failed or not, so its results have left the stream's buffer
    // before Run writes to err_ or starts the next line.
    out_.flush();
    return ok;
}

// Returns true even when the budget or a quit request stopped it before all frames ran. A handler
// that calls it in a loop must therefore test stoppedAtLimit_ and quitRequested() after each call,
// or it would go on without any frame passing.
bool Script::Advance(uint64_t frames, std::string& error) {
    (void)error;
    for (uint64_t i = 0; i < frames; ++i) {
        if (session_.budgetExhausted() || session_.quitRequested()) {
            stoppedAtLimit_ = session_.budgetExhausted();
            return true;
        }
        session_.Step();
    }
    return true;
}

// The return value says whether the comparison could be made, and holds says how it came out. When
// it returns false, holds is left as the caller set it.
bool Script::Compare(const std::string& cmd, const Json& found, const std::string& op, const Json& wanted,
                     bool& holds, std::string& error) {
    if (op == "==") {
        holds = found == wanted;
    } else if (op == "!=") {
        holds = found != wanted;
    } else if (op == "~=") {
        holds = Near(found, wanted);
    } else if (op == "<" || op == "<=" || op == ">" || op == ">=") {
        // Ordering is refused for anything but two numbers instead of counting as not holding, so
        // a wrong field or a quoted number shows up as an error.
        if (!found.is_number() || !wanted.is_number()) {
            error = cmd + ": " + op + " compares numbers; found " + JsonKind(found) + ", expected " +
                    JsonKind(wanted);
            return false;
        }
        double f = found.get<double>(), w = wanted.get<double>();
        holds = op == "<" ? f < w : op == "<=" ? f <= w : op == ">" ? f > w : f >= w;
    } else {
        error = cmd + ": unknown comparison \"" + op + "\" (use ==, !=, <, <=, >, >= or ~=)";
        return false;
    }
    return true;
}

// ---- the commands ------------------------------------------------------------------------------
// One command line being run: its words (the command first), the line as written, and where a
// handler puts the message when the command cannot run.
struct Script::Call {
    // References into the caller's data, so a Call is good only while its command runs. Handlers
    // get it as const and can still set error, because the constness of the struct does not reach
    // through a reference.
    const std::vector<std::string>& w;
    const std::string& line;
    std::string& error;
    const std::string& cmd() const { return w[0]; }
};

// Reads one word from at for a static and two otherwise. It does not check that they exist: the
// word counts in kCommands guarantee that before a handler runs.
bool Script::Resolve(const Call& c, std::size_t at, bool isStatic, FieldAccess& a) {
    std::string why;
    bool ok = isStatic ? FieldAccess::OfStatic(c.w[at], a, why)
                       : FieldAccess::Resolve(session_.engine(), PathWord(c.w[at]), c.w[at + 1], a, why);
    if (!ok) c.error = c.cmd() + ": " + why;
    return ok;
}

// Turns a DataError into the line's message, naming the field by its label. Other exceptions are
// not caught here.
bool Script::ReadPart(const Call& c, const FieldAccess& a, Json& value) {
    try {
        value = a.Read();
        return true;
    } catch (const DataError& e) {
        c.error = c.cmd() + ": " + a.label() + ": " + e.what();
        return false;
    }
}

bool Script::WritePart(const Call& c, const FieldAccess& a, const Json& part) {
    // Asked before writing, so a read-only field gives its own reason and Write is not tried.
    if (!a.writable()) {
        c.error = c.cmd() + ": " + a.readOnlyWhy();
        return false;
    }
    try {
        a.Write(part);
        return true;
    } catch (const DataError& e) {
        c.error = c.cmd() + ": " + a.label() + ": " + e.what();
        return false;
    }
}

// Checks the expectation words `[PATH] COMPONENT.FIELD OP JSON` from word `at`; `isStatic` for statics.
bool Script::Expectation(const Call& c, std::size_t at, bool isStatic, bool& holds, Json& found,
                         std::string& label) {
    // False means that the expectation could not be checked; true with holds false means that it
    // was checked and does not hold. Callers word the two cases differently.
    const auto& w = c.w;
    FieldAccess a;
    if (!Resolve(c, at, isStatic, a)) return false;
    // The operator follows the one or two words of the field. In expect P C.f == 3 at is 1, so the
    // operator is word 3 and the value word 4; for a static they are 2 and 3, and wait-until
    // passes at 2 and gets 4 and 5.
    std::size_t opAt = at + (isStatic ? 1 : 2);
    Json wanted;
    if (!ParseJson(c.cmd(), w[opAt + 1], wanted, c.error)) return false;
    if (!ReadPart(c, a, found)) return false;
    // Set before Compare and built from the parsed value, so the caller can say what was wanted,
    // beside found, when the comparison does not hold.
    label = a.label() + " " + w[opAt] + " " + wanted.dump();
    return Compare(c.cmd(), found, w[opAt], wanted, holds, c.error);
}

// The handlers, one a command; the table below says which words each may be given.
struct Script::Commands {
    static bool Frames(Script& s, const Call& c) {
        uint64_t n;
        if (!ParseCount(c.w[1], n)) {
            c.error = "frames: bad number \"" + c.w[1] + "\" (expected a whole number of frames)";
            return false;
        }
        return s.Advance(n, c.error);
    }

    static bool Wait(Script& s, const Call& c) {
        double seconds;
        if (!ParseSeconds(c.w[1], seconds)) {
            c.error = "wait: bad number \"" + c.w[1] + "\" (expected seconds, 0 to 1e9)";
            return false;
        }
        // Rounds up to whole frames, so at least the wanted time passes: with a step of 1/60 s,
        // 0.51 s is 30.6 steps and becomes 31. The 1e-9 keeps a quotient that lands a hair above a
        // whole number from costing one more frame.
        return s.Advance(static_cast<uint64_t>(std::ceil(seconds / s.session_.dt() - 1e-9)), c.error);
    }

    static bool WaitGame(Script& s, const Call& c) {
        double seconds;
        if (!ParseSeconds(c.w[1], seconds)) {
            c.error = "wait-game: bad number \"" + c.w[1] + "\" (expected seconds, 0 to 1e9)";
            return false;
        }
        Session& session = s.session_;
        // Bound: ten times the wanted time of frame time, at least a minute, then it fails.
        const double start = session.engine().time().time;
        // In numbers: wait-game 2 may use 60 s of frame time, and wait-game 30 may use 300 s.
        // Without a bound, a time scale of 0 would keep the loop running.
        const double boundSeconds = std::max(60.0, 10.0 * seconds);
        double real = 0;
        // The small allowance absorbs rounding in the game time, which could otherwise fall just
        // short of the target and cost an extra frame.
        while (session.engine().time().time + 1e-9 < start + seconds) {
            if (real >= boundSeconds) {
                std::ostringstream m;
                m << "wait-game " << c.w[1] << ": game time advanced only "
                  << session.engine().time().time - start << " s in " << real
                  << " s of frame time (time scale " << session.engine().timeScale() << ")";
                c.error = m.str();
                return false;
            }
            if (!s.Advance(1, c.error)) return false;
            // Not a failure of the wait: true is returned so that Run reports the limit or the
            // quit itself and ends with 0.
            if (s.stoppedAtLimit_ || session.quitRequested()) return true;
            real += session.dt();
        }
        return true;
    }

    // Tests the condition before the first frame and again after each one, so a condition that
    // already holds costs no frames, and a wait of 0 seconds is a single test. Reaching the limit
    // fails the line.
    static bool WaitUntil(Script& s, const Call& c) {
        double seconds;
        if (!ParseSeconds(c.w[1], seconds)) {
            c.error = "wait-until: bad number \"" + c.w[1] + "\" (expected seconds, 0 to 1e9)";
            return false;
        }
        const uint64_t limit = static_cast<uint64_t>(std::ceil(seconds / s.session_.dt() - 1e-9));
        for (uint64_t i = 0;; ++i) {
            bool holds = false;
            // Fresh in each pass. When Expectation is not called in the last pass, the timeout
            // message quotes the condition as typed and gives null as the value found.
            Json found;
            std::string label = c.w[2] + " " + c.w[3] + " " + c.w[4] + " " + c.w[5];
            // An object not there yet (a screen an answer opens) is waited for as well.
            const bool there = s.session_.engine().FindPath(c.w[2]) != nullptr;
            // Only a missing object is waited for. If the object is there but the field cannot be
            // resolved or read, or the JSON is bad, the line fails at once instead of using up the
            // time.
            if (there && !s.Expectation(c, 2, false, holds, found, label)) return false;
            if (holds) return true;
            if (i >= limit) {
                c.error =
                    "wait-until failed: " + label + " not reached in " + c.w[1] + " s; found " + found.dump();
                return false;
            }
            if (!s.Advance(1, c.error)) return false;
            if (s.stoppedAtLimit_ || s.session_.quitRequested()) return true;
        }
    }

    // The words after the command as typed text (a JSON string for spaces at the ends or escapes).
    static bool Type(Script& s, const Call& c) {
        // Takes the text from the raw line, so several spaces between words are typed as they
        // stand.
        std::string why;
        if (!s.session_.TypeText(Rest(c.line, c.cmd()), &why)) {
            c.error = "type: " + why;
            return false;
        }
        return true;
    }

    static bool Hold(Script& s, const Call&) {
        s.session_.Hold();
        return true;
    }

    static bool Release(Script& s, const Call&) {
        s.session_.Release();
        return true;
    }

    // A keyboard key ("key up") or a pad button ("pad a") by the word after the command.
    static bool KeyWord(const Call& c, bool pad, InputKey& out) {
        // Pad buttons share the InputKey names under a "pad-" prefix: pad a looks up "pad-a". The
        // second half of the test below refuses key pad-a, so each button is reached through the
        // pad commands only.
        const std::string name = pad ? "pad-" + c.w[1] : c.w[1];
        const auto key = InputKeyFromName(name);
        if (!key || (!pad && name.starts_with("pad-"))) {
            std::string known;
            for (std::size_t i = 0; i < kInputKeyCount; ++i) {
                std::string n(InputKeyName(static_cast<InputKey>(i)));
                // Lists only the kind that was asked for, with the four characters of "pad-" cut
                // off buttons, so each name shown can be typed as it is.
                if (n.starts_with("pad-") != pad) continue;
                known += (known.empty() ? "" : ", ") + (pad ? n.substr(4) : n);
            }
            c.error = c.cmd() + ": unknown " + (pad ? "pad button" : "key") + " \"" + c.w[1] + "\" (known " +
                      (pad ? "buttons: " : "keys: ") + known + ")";
            return false;
        }
        out = *key;
        return true;
    }

    // key / pad: down and up before the next frame; -down and -up hold and let go.
    template <bool Pad, int Mode>
    static bool KeyInput(Script& s, const Call& c) {
        // Mode 1 sends only the press and -1 only the release. Mode 0 meets both tests, so both go
        // out in that order with no frame stepped between them.
        InputKey key;
        if (!KeyWord(c, Pad, key)) return false;
        if (Mode >= 0) s.session_.SetKey(key, true);
        if (Mode <= 0) s.session_.SetKey(key, false);
        return true;
    }

    // Empty when there is no navigator or nothing has the focus; focus prints that as null and
    // expect-focus calls it none.
    static std::string FocusPath(Script& s) {
        FocusNavigator* nav = FocusNavigator::Of(s.session_.engine());
        Button* b = nav ? nav->focused() : nullptr;
        return b ? b->gameObject()->Path() : "";
    }

    static bool Focus(Script& s, const Call&) {
        const std::string path = FocusPath(s);
        FocusNavigator* nav = FocusNavigator::Of(s.session_.engine());
        s.out_ << Json{{"focus", path.empty() ? Json() : Json(path)}, {"shown", nav && nav->visible()}}.dump()
               << '\n';
        return true;
    }

    static bool ExpectFocus(Script& s, const Call& c) {
        // The bare word none becomes the empty path, which equals what FocusPath gives without a
        // focus. In quotes, "none" is not the keyword and names an object of that name.
        const std::string want = c.w[1] == "none" ? "" : PathWord(c.w[1]);
        const std::string path = FocusPath(s);
        if (path != want) {
            c.error = "expect-focus failed: expected " + (want.empty() ? "none" : want) + ", found " +
                      (path.empty() ? "none" : path);
            return false;
        }
        return true;
    }

    static bool Click(Script& s, const Call& c) {
        std::string why;
        if (!s.session_.Click(PathWord(c.w[1]), &why)) {
            c.error = "click: " + why;
            return false;
        }
        return true;
    }

    // Looks up object, component and method in turn, each with its own message, then reads the
    // arguments. The method runs only after all of that has passed, so a mistyped line changes
    // nothing in the object.
    static bool CallMethod(Script& s, const Call& c) {
        const auto& w = c.w;
        Session& session = s.session_;
        std::string path = PathWord(w[1]);
        GameObject* go = session.engine().FindPath(path);
        if (!go) {
            c.error = "call: no object at path \"" + path + "\"";
            return false;
        }
        auto dot = w[2].find('.');
        // Splits at the first dot and needs text on both sides, so ".Run", "Door." and "Door" are
        // all refused.
        if (dot == std::string::npos || dot == 0 || dot + 1 == w[2].size()) {
            c.error = "call: expected COMPONENT.METHOD, got \"" + w[2] + "\"";
            return false;
        }
        std::string comp = w[2].substr(0, dot), method = w[2].substr(dot + 1);
        Component* target = go->GetComponent(comp);
        if (!target) {
            c.error = "call: object \"" + path + "\" has no component " + comp +
                      " (it has: " + ComponentNames(*go) + ")";
            return false;
        }
        const MethodInfo* m = target->Type().FindMethod(method);
        if (!m) {
            c.error = "call: " + comp + " has no method \"" + method + "\"";
            return false;
        }
        // Each word after the method is one JSON value: call P C.m 1 "a b" passes two arguments. A
        // text argument therefore needs its quotes.
        Json args = Json::array();
        for (std::size_t i = 3; i < w.size(); ++i) {
            Json v;
            if (!ParseJson(c.cmd(), w[i], v, c.error)) return false;
            args.push_back(std::move(v));
        }
        if (static_cast<int>(args.size()) != m->arity) {
            c.error = "call: " + w[2] + " takes " + std::to_string(m->arity) + " argument(s), got " +
                      std::to_string(args.size());
            return false;
        }
        // After the checks and before the call, so a refused line is not noted, while one whose
        // method throws already has been.
        session.NoteScriptLine(c.line);
        Json value;
        try {
            value = m->call(*target, args, &session.engine().immediateContext());
        } catch (const DataError& e) {
            c.error = "call: " + w[2] + ": " + e.what();
            return false;
        } catch (const std::exception& e) {
            c.error = "call: " + w[2] + " failed: " + e.what();
            return false;
        }
        // A null result prints nothing, so a reader of the output must not expect a line for each
        // call.
        if (!value.is_null()) s.out_ << Json{{"call", path + " " + w[2]}, {"value", value}}.dump() << '\n';
        return true;
    }

    // Behind get and get-static. The tests run left to right, so the field is read only once it
    // has been resolved.
    static bool Print(Script& s, const Call& c, bool isStatic) {
        FieldAccess a;
        Json value;
        if (!s.Resolve(c, 1, isStatic, a) || !s.ReadPart(c, a, value)) return false;
        s.out_ << Json{{"get", a.label()}, {"value", value}}.dump() << '\n';
        return true;
    }

    static bool Get(Script& s, const Call& c) { return Print(s, c, false); }
    static bool GetStatic(Script& s, const Call& c) { return Print(s, c, true); }

    // Behind set and set-static. The field starts at word 1 in both, and the value is the last
    // word, whichever form it is.
    static bool Store(Script& s, const Call& c, bool isStatic) {
        FieldAccess a;
        Json value;
        if (!s.Resolve(c, 1, isStatic, a)) return false;
        if (!ParseJson(c.cmd(), c.w.back(), value, c.error)) return false;
        if (!s.WritePart(c, a, value)) return false;
        // Noted only once the write has gone through, unlike in call, where the line is noted
        // first.
        s.session_.NoteScriptLine(c.line);
        return true;
    }

    static bool Set(Script& s, const Call& c) { return Store(s, c, false); }
    static bool SetStatic(Script& s, const Call& c) { return Store(s, c, true); }

    static bool Check(Script& s, const Call& c, bool isStatic) {
        bool holds = false;
        Json found;
        std::string label;
        // Here the expectation could not be checked, and the message is already set. The branch
        // below is for one that was checked and came out false.
        if (!s.Expectation(c, 1, isStatic, holds, found, label)) return false;
        if (!holds) {
            c.error = "expect failed: " + label + "; found " + found.dump();
            return false;
        }
        return true;
    }

    static bool Expect(Script& s, const Call& c) { return Check(s, c, false); }
    static bool ExpectStatic(Script& s, const Call& c) { return Check(s, c, true); }

    static bool ExpectLog(Script& s, const Call& c) {
        std::string text = Rest(c.line, c.cmd());
        // The table already asks for a word, but a pair of quotes with nothing between them still
        // decodes to no text, and every log line would contain that.
        if (text.empty()) {
            c.error = "expect-log: expected " + std::string(Find(c.cmd())->usage);
            return false;
        }
        // Fetched once and kept, because the failure message lists the same lines that were
        // searched.
        auto lines = s.session_.engine().log().TakeNew();
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        std::string seen;
        for (const auto& l : lines) seen += (seen.empty() ? "" : " | ") + l;
        c.error = "expect-log failed: no new log line contains \"" + text +
                  "\"; new lines: " + (seen.empty() ? "none" : seen);
        return false;
    }

    static bool Dump(Script& s, const Call& c) {
        Engine& engine = s.session_.engine();
        if (c.w.size() == 1) {
            s.out_ << DumpScene(engine).dump() << '\n';
            return true;
        }
        std::string path = PathWord(c.w[1]);
        GameObject* go = engine.FindPath(path);
        if (!go) {
            c.error = "dump: no object at path \"" + path + "\"";
            return false;
        }
        s.out_ << DumpObject(*go).dump() << '\n';
        return true;
    }

    static bool Log(Script& s, const Call&) {
        for (const auto& l : s.session_.engine().log().TakeNew()) s.out_ << l << '\n';
        return true;
    }

    static bool Echo(Script& s, const Call& c) {
        s.out_ << Rest(c.line, c.cmd()) << '\n';
        return true;
    }

    static bool Digest(Script& s, const Call&) {
        s.out_ << Json{{"digest", StateDigest(s.session_.engine())}, {"frame", s.session_.frame()}}.dump()
               << '\n';
        return true;
    }

    static bool Screenshot(Script& s, const Call& c) {
        std::string why;
        Window* window = s.session_.RendererForScreenshots(&why);
        if (!window) {
            c.error = "screenshot: no renderer: " + why;
            return false;
        }
        // The file name goes through PathWord too, so one with spaces can be given in quotes.
        if (!window->SaveScreenshot(s.session_.engine(), PathWord(c.w[1]), &why)) {
            c.error = "screenshot: " + why;
            return false;
        }
        return true;
    }

    static bool PauseApp(Script& s, const Call&) {
        s.session_.PauseApp(true);
        return true;
    }

    static bool ResumeApp(Script& s, const Call&) {
        s.session_.PauseApp(false);
        return true;
    }

    // Shares its name with the handler of the focus command. In the table, plain Focus can only
    // mean that one, since nothing there tells the compiler the value of Focused; the template is
    // picked by writing Focus<true> or Focus<false>.
    template <bool Focused>
    static bool Focus(Script& s, const Call&) {
        s.session_.SetFocus(Focused);
        return true;
    }

    static bool AdvanceClock(Script& s, const Call& c) {
        double seconds;
        if (!ParseSeconds(c.w[1], seconds)) {
            c.error = "advance-clock: bad number \"" + c.w[1] + "\" (expected seconds, 0 to 1e9)";
            return false;
        }
        // Moving the clock works only when the session does not run on the real one; the refusal
        // comes before the line is noted, so nothing has changed by then.
        if (s.session_.settings().realClock) {
            c.error = "advance-clock: the window's clock is the desktop's own";
            return false;
        }
        s.session_.NoteScriptLine(c.line);
        s.session_.AdvanceClock(seconds);
        return true;
    }

    static bool RestartApp(Script& s, const Call& c) {
        std::string why;
        if (!s.session_.RestartApp(&why)) {
            c.error = "restart-app: the game did not start again: " + why;
            return false;
        }
        return true;
    }

    static const Command* Find(const std::string& name);
};

namespace {
// The largest size_t, so the test for too many words in Execute can never be true for a command
// that takes any number.
constexpr std::size_t kAny = std::numeric_limits<std::size_t>::max();
}  // namespace

// Every command: name, usage (shown when the words after it do not fit), the fewest and most
// words it takes, and its handler. docs/driver.md describes each one.
const Script::Command Script::kCommands[] = {
    {"frames", "frames N", 1, 1, &Commands::Frames},
    {"wait", "wait SECONDS", 1, 1, &Commands::Wait},
    {"wait-game", "wait-game SECONDS", 1, 1, &Commands::WaitGame},
    {"wait-until", "wait-until SECONDS PATH COMPONENT.FIELD OP JSON", 5, 5, &Commands::WaitUntil},
    {"hold", "hold", 0, 0, &Commands::Hold},
    {"release", "release", 0, 0, &Commands::Release},
    {"key", "key NAME", 1, 1, &Commands::KeyInput<false, 0>},
    {"key-down", "key-down NAME", 1, 1, &Commands::KeyInput<false, 1>},
    {"key-up", "key-up NAME", 1, 1, &Commands::KeyInput<false, -1>},
    {"type", "type TEXT", 1, kAny, &Commands::Type},
    {"pad", "pad BUTTON", 1, 1, &Commands::KeyInput<true, 0>},
    {"pad-down", "pad-down BUTTON", 1, 1, &Commands::KeyInput<true, 1>},
    {"pad-up", "pad-up BUTTON", 1, 1, &Commands::KeyInput<true, -1>},
    {"focus", "focus", 0, 0, &Commands::Focus},
    {"expect-focus", "expect-focus PATH|none", 1, 1, &Commands::ExpectFocus},
    {"click", "click PATH", 1, 1, &Commands::Click},
    {"call", "call PATH COMPONENT.METHOD [ARGS...]", 2, kAny, &Commands::CallMethod},
    {"get", "get PATH COMPONENT.FIELD", 2, 2, &Commands::Get},
    {"set", "set PATH COMPONENT.FIELD JSON", 3, 3, &Commands::Set},
    {"get-static", "get-static COMPONENT.FIELD", 1, 1, &Commands::GetStatic},
    {"set-static", "set-static COMPONENT.FIELD JSON", 2, 2, &Commands::SetStatic},
    {"expect", "expect PATH COMPONENT.FIELD OP JSON", 4, 4, &Commands::Expect},
    {"expect-static", "expect-static COMPONENT.FIELD OP JSON", 3, 3, &Commands::ExpectStatic},
    {"expect-log", "expect-log TEXT", 1, kAny, &Commands::ExpectLog},
    {"dump", "dump [PATH]", 0, 1, &Commands::Dump},
    {"log", "log", 0, 0, &Commands::Log},
    {"echo", "echo TEXT", 0, kAny, &Commands::Echo},
    {"digest", "digest", 0, 0, &Commands::Digest},
    {"screenshot", "screenshot FILE", 1, 1, &Commands::Screenshot},
    {"pause-app", "pause-app", 0, 0, &Commands::PauseApp},
    {"resume-app", "resume-app", 0, 0, &Commands::ResumeApp},
    {"focus-lost", "focus-lost", 0, 0, &Commands::Focus<false>},
    {"focus-gained", "focus-gained", 0, 0, &Commands::Focus<true>},
    {"advance-clock", "advance-clock SECONDS", 1, 1, &Commands::AdvanceClock},
    {"restart-app", "restart-app", 0, 0, &Commands::RestartApp},
};

// Defined below the table because the header declares kCommands without a size, and the loop needs
// the complete array. Names must match exactly. Null means unknown; ExpectLog uses the result
// untested, since its own command was found this way.
const Script::Command* Script::Commands::Find(const std::string& name) {
    for (const Command& command : kCommands)
        if (name == command.name) return &command;
    return nullptr;
}

// The span views the static table itself, so it stays valid after the call and nothing is copied.
std::span<const Script::Command> Script::AllCommands() { return kCommands; }

// Needs at least one word, which RunLine ensures by returning early on an empty line.
bool Script::Execute(const std::vector<std::string>& w, const std::string& line, std::string& error) {
    const Command* command = Commands::Find(w[0]);
    if (!command) {
        error = "unknown command \"" + w[0] + "\" (see docs/driver.md)";
        return false;
    }
    // Counts the words after the command: expect P C.f == 3 has five words, so 4 are given.
    // Handlers index their words without further tests, so a minimum in the table must cover each
    // word its handler reads unconditionally.
    const std::size_t given = w.size() - 1;
    if (given < command->minArgs || given > command->maxArgs) {
        error = w[0] + ": expected " + command->usage;
        return false;
    }
    // The Call is a temporary that lives until run returns, so a handler must not keep it or a
    // pointer to it.
    return command->run(*this, Call{w, line, error});
}

}  // namespace qv
