#include "app/Script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>

#include "app/FieldPath.h"
#include "app/Session.h"
#include "app/StateDump.h"
#include "app/Window.h"
#include "platform/core/Engine.h"

namespace qv {

struct Script::Access {
    std::string label;  // "PATH COMPONENT.FIELD" as written
    FieldPath path;
    std::function<Json()> getWhole;
    std::function<void(const Json&)> setWhole;  // empty: read-only
    std::string readOnlyWhy;
};

namespace {

constexpr double kNearTolerance = 1e-4;

bool ParseCount(const std::string& s, uint64_t& out) {
    if (s.empty() || s[0] == '+' || s[0] == '-') return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool ParseSeconds(const std::string& s, double& out) {
    try {
        std::size_t used = 0;
        out = std::stod(s, &used);
        return used == s.size() && std::isfinite(out) && out >= 0;
    } catch (...) {
        return false;
    }
}

bool ParseJson(const std::string& cmd, const std::string& text, Json& out, std::string& error) {
    try {
        out = Json::parse(text);
        return true;
    } catch (const Json::parse_error& e) {
        std::string what = e.what();
        if (auto at = what.find("syntax error"); at != std::string::npos) what = what.substr(at);
        error = cmd + ": bad JSON " + text + ": " + what;
        return false;
    }
}

// An object path word: plain, or a JSON string when the names hold spaces.
std::string PathWord(const std::string& w) {
    if (w.size() >= 2 && w.front() == '"') {
        try {
            Json j = Json::parse(w);
            if (j.is_string()) return j.get<std::string>();
        } catch (const Json::parse_error&) {
        }
    }
    return w;
}

bool Near(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>()) <= kNearTolerance;
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!Near(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object() && b.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!b.contains(it.key()) || !Near(it.value(), b[it.key()])) return false;
        return true;
    }
    return a == b;
}

std::string ComponentNames(const GameObject& go) {
    std::string names;
    for (const auto& c : go.components()) names += (names.empty() ? "" : ", ") + c->Type().name;
    return names.empty() ? "none" : names;
}

const char* kUsage[][2] = {
    {"frames", "frames N"},
    {"wait", "wait SECONDS"},
    {"wait-game", "wait-game SECONDS"},
    {"wait-until", "wait-until SECONDS PATH COMPONENT.FIELD OP JSON"},
    {"hold", "hold"},
    {"release", "release"},
    {"key", "key escape"},
    {"click", "click PATH"},
    {"call", "call PATH COMPONENT.METHOD [ARGS...]"},
    {"get", "get PATH COMPONENT.FIELD"},
    {"set", "set PATH COMPONENT.FIELD JSON"},
    {"get-static", "get-static COMPONENT.FIELD"},
    {"set-static", "set-static COMPONENT.FIELD JSON"},
    {"expect", "expect PATH COMPONENT.FIELD OP JSON"},
    {"expect-static", "expect-static COMPONENT.FIELD OP JSON"},
    {"expect-log", "expect-log TEXT"},
    {"dump", "dump [PATH]"},
    {"log", "log"},
    {"echo", "echo TEXT"},
    {"digest", "digest"},
    {"screenshot", "screenshot FILE"},
    {"pause-app", "pause-app"},
    {"resume-app", "resume-app"},
    {"restart-app", "restart-app"},
};

const char* Usage(const std::string& cmd) {
    for (auto& u : kUsage)
        if (cmd == u[0]) return u[1];
    return nullptr;
}

// The words after the command, as one text (echo, expect-log).
std::string Rest(const std::string& line, const std::string& cmd) {
    std::size_t at = line.find(cmd);
    std::string rest = at == std::string::npos ? "" : line.substr(at + cmd.size());
    std::size_t b = rest.find_first_not_of(" \t");
    std::size_t e = rest.find_last_not_of(" \t\r");
    rest = b == std::string::npos ? "" : rest.substr(b, e - b + 1);
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') {
        try {
            rest = Json::parse(rest).get<std::string>();
        } catch (...) {
        }
    }
    return rest;
}

}  // namespace

Script::Script(Session& session, std::ostream& out, std::ostream& err)
    : session_(session), out_(out), err_(err) {}

std::vector<std::string> Script::Tokenize(const std::string& line) {
    // A word ends at white space outside a JSON string or bracket; an unclosed one runs to the end
    // of the line and the JSON parser then reports what is missing.
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    std::vector<std::string> words;
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n) {
        while (i < n && space(line[i])) ++i;
        if (i >= n || line[i] == '#') break;
        const std::size_t start = i;
        int depth = 0;
        bool inString = false;
        while (i < n) {
            const char c = line[i];
            if (inString) {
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
        i = std::min(i, n);
        words.push_back(line.substr(start, i - start));
    }
    return words;
}

int Script::RunText(const std::string& text, const std::string& sourceName) {
    std::istringstream in(text);
    return Run(in, sourceName);
}

int Script::Run(std::istream& in, const std::string& sourceName) {
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string error;
        if (!RunLine(line, &error)) {
            err_ << sourceName << ":" << number << ": " << error << std::endl;
            return 1;
        }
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

bool Script::RunLine(const std::string& line, std::string* error) {
    std::vector<std::string> words = Tokenize(line);
    if (words.empty()) return true;
    std::string e;
    bool ok = Execute(words, line, e);
    if (!ok && error) *error = e;
    out_.flush();
    return ok;
}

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

bool Script::ResolveField(const std::string& cmd, const std::string& pathWord, const std::string& fieldWord,
                          Access& a, std::string& error) {
    std::string path = PathWord(pathWord);
    try {
        a.path = FieldPath::Parse(fieldWord);
    } catch (const DataError& e) {
        error = cmd + ": " + e.what();
        return false;
    }
    a.label = path + " " + fieldWord;
    Engine& engine = session_.engine();
    GameObject* go = engine.FindPath(path);
    if (!go) {
        error = cmd + ": no object at path \"" + path + "\"";
        return false;
    }
    const std::string& comp = a.path.component();
    const std::string& field = a.path.field();
    ObjRef ref(go);
    auto gone = [path] { return DataError("object \"" + path + "\" is gone"); };

    // The object itself and its transform, under the names a reader of the scene data knows.
    if (comp == "GameObject") {
        if (field == "name") {
            a.getWhole = [ref, gone] {
                if (!ref) throw gone();
                return Json(ref->name);
            };
            a.readOnlyWhy = "GameObject.name is read-only";
        } else if (field == "tag") {
            a.getWhole = [ref, gone] {
                if (!ref) throw gone();
                return Json(ref->tag);
            };
            a.setWhole = [ref](const Json& j) { Codec<std::string>::Decode(j, ref->tag, nullptr); };
        } else if (field == "activeSelf" || field == "active") {
            a.getWhole = [ref, gone] {
                if (!ref) throw gone();
                return Json(ref->activeSelf());
            };
            a.setWhole = [ref](const Json& j) {
                bool v;
                Codec<bool>::Decode(j, v, nullptr);
                ref->SetActive(v);
            };
        } else if (field == "activeInHierarchy") {
            a.getWhole = [ref, gone] {
                if (!ref) throw gone();
                return Json(ref->activeInHierarchy());
            };
            a.readOnlyWhy = "GameObject.activeInHierarchy is read-only (set GameObject.activeSelf)";
        } else {
            error = cmd + ": GameObject has no field \"" + field +
                    "\" (fields: name, tag, activeSelf, activeInHierarchy)";
            return false;
        }
        return true;
    }
    if (comp == "Transform") {
        Vec3 Transform::*member = nullptr;
        if (field == "localPosition")
            member = &Transform::localPosition;
        else if (field == "localEulerAngles")
            member = &Transform::localEulerAngles;
        else if (field == "localScale")
            member = &Transform::localScale;
        if (member) {
            a.getWhole = [ref, member, gone] {
                if (!ref) throw gone();
                return Codec<Vec3>::Encode(ref->transform.*member);
            };
            a.setWhole = [ref, member](const Json& j) {
                Codec<Vec3>::Decode(j, ref->transform.*member, nullptr);
            };
        } else if (field == "position") {
            a.getWhole = [ref, gone] {
                if (!ref) throw gone();
                return Codec<Vec3>::Encode(ref->transform.position());
            };
            a.setWhole = [ref](const Json& j) {
                Vec3 v;
                Codec<Vec3>::Decode(j, v, nullptr);
                ref->transform.SetPosition(v);
            };
        } else {
            error = cmd + ": Transform has no field \"" + field +
                    "\" (fields: localPosition, localEulerAngles, localScale, position)";
            return false;
        }
        return true;
    }

    Component* c = go->GetComponent(comp);
    if (!c) {
        error = cmd + ": object \"" + path + "\" has no component " + comp +
                " (it has: " + ComponentNames(*go) + ")";
        return false;
    }
    const FieldInfo* f = c->Type().FindField(field);
    if (!f) {
        error = cmd + ": " + comp + " has no field \"" + field + "\"";
        return false;
    }
    a.getWhole = [ref, c, f, gone] {
        if (!ref) throw gone();
        return f->get(*c);
    };
    if (!f->loadable) {
        a.readOnlyWhy = comp + "." + field + " is private state (read-only)";
    } else {
        LoadContext* ctx = &engine.immediateContext();
        a.setWhole = [ref, c, f, ctx, gone](const Json& j) {
            if (!ref) throw gone();
            f->set(*c, j, ctx);
        };
    }
    return true;
}

bool Script::ResolveStatic(const std::string& cmd, const std::string& fieldWord, Access& a,
                           std::string& error) {
    try {
        a.path = FieldPath::Parse(fieldWord);
    } catch (const DataError& e) {
        error = cmd + ": " + e.what();
        return false;
    }
    a.label = fieldWord;
    const TypeInfo* type = TypeRegistry::Find(a.path.component());
    if (!type) {
        error = cmd + ": no component type " + a.path.component();
        return false;
    }
    const StaticFieldInfo* s = type->FindStatic(a.path.field());
    if (!s) {
        error = cmd + ": " + type->name + " has no static field \"" + a.path.field() + "\"";
        return false;
    }
    a.getWhole = [s] { return s->get(); };
    a.setWhole = [s](const Json& j) { s->set(j); };
    return true;
}

bool Script::Compare(const std::string& cmd, const Json& found, const std::string& op, const Json& wanted,
                     bool& holds, std::string& error) {
    if (op == "==") {
        holds = found == wanted;
    } else if (op == "!=") {
        holds = found != wanted;
    } else if (op == "~=") {
        holds = Near(found, wanted);
    } else if (op == "<" || op == "<=" || op == ">" || op == ">=") {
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

bool Script::Execute(const std::vector<std::string>& w, const std::string& line, std::string& error) {
    const std::string& cmd = w[0];
    const char* usage = Usage(cmd);
    if (!usage) {
        error = "unknown command \"" + cmd + "\" (see docs/driver.md)";
        return false;
    }
    auto arity = [&](std::size_t min, std::size_t max) {
        if (w.size() - 1 >= min && w.size() - 1 <= max) return true;
        error = cmd + ": expected " + usage;
        return false;
    };
    auto readPart = [&](Access& a, Json& value) {
        try {
            value = a.path.Get(a.getWhole());
            return true;
        } catch (const DataError& e) {
            error = cmd + ": " + a.label + ": " + e.what();
            return false;
        }
    };
    auto writePart = [&](Access& a, const Json& part) {
        if (!a.setWhole) {
            error = cmd + ": " + a.readOnlyWhy;
            return false;
        }
        try {
            Json whole = a.getWhole();
            a.path.Set(whole, part);
            a.setWhole(whole);
            return true;
        } catch (const DataError& e) {
            error = cmd + ": " + a.label + ": " + e.what();
            return false;
        }
    };
    // Runs expectation words [path] field op json starting at index `at`; `isStatic` for statics.
    auto expectation = [&](std::size_t at, bool isStatic, bool& holds, Json& found, std::string& label) {
        Access a;
        bool ok =
            isStatic ? ResolveStatic(cmd, w[at], a, error) : ResolveField(cmd, w[at], w[at + 1], a, error);
        if (!ok) return false;
        std::size_t opAt = at + (isStatic ? 1 : 2);
        Json wanted;
        if (!ParseJson(cmd, w[opAt + 1], wanted, error)) return false;
        if (!readPart(a, found)) return false;
        label = a.label + " " + w[opAt] + " " + wanted.dump();
        return Compare(cmd, found, w[opAt], wanted, holds, error);
    };

    if (cmd == "frames") {
        if (!arity(1, 1)) return false;
        uint64_t n;
        if (!ParseCount(w[1], n)) {
            error = "frames: bad number \"" + w[1] + "\" (expected a whole number of frames)";
            return false;
        }
        return Advance(n, error);
    }
    if (cmd == "wait") {
        if (!arity(1, 1)) return false;
        double s;
        if (!ParseSeconds(w[1], s)) {
            error = "wait: bad number \"" + w[1] + "\" (expected seconds, 0 or more)";
            return false;
        }
        return Advance(static_cast<uint64_t>(std::ceil(s / session_.dt() - 1e-9)), error);
    }
    if (cmd == "wait-game") {
        if (!arity(1, 1)) return false;
        double s;
        if (!ParseSeconds(w[1], s)) {
            error = "wait-game: bad number \"" + w[1] + "\" (expected seconds, 0 or more)";
            return false;
        }
        // Bound: ten times the wanted time of frame time, at least a minute, then it fails.
        const double start = session_.engine().time().time;
        const double boundSeconds = std::max(60.0, 10.0 * s);
        double real = 0;
        while (session_.engine().time().time + 1e-9 < start + s) {
            if (real >= boundSeconds) {
                std::ostringstream m;
                m << "wait-game " << w[1] << ": game time advanced only "
                  << session_.engine().time().time - start << " s in " << real
                  << " s of frame time (time scale " << session_.engine().timeScale() << ")";
                error = m.str();
                return false;
            }
            if (!Advance(1, error)) return false;
            if (stoppedAtLimit_ || session_.quitRequested()) return true;
            real += session_.dt();
        }
        return true;
    }
    if (cmd == "wait-until") {
        if (!arity(5, 5)) return false;
        double s;
        if (!ParseSeconds(w[1], s)) {
            error = "wait-until: bad number \"" + w[1] + "\" (expected seconds, 0 or more)";
            return false;
        }
        const uint64_t limit = static_cast<uint64_t>(std::ceil(s / session_.dt() - 1e-9));
        for (uint64_t i = 0;; ++i) {
            bool holds = false;
            Json found;
            std::string label;
            if (!expectation(2, false, holds, found, label)) return false;
            if (holds) return true;
            if (i >= limit) {
                error =
                    "wait-until failed: " + label + " not reached in " + w[1] + " s; found " + found.dump();
                return false;
            }
            if (!Advance(1, error)) return false;
            if (stoppedAtLimit_ || session_.quitRequested()) return true;
        }
    }
    if (cmd == "hold" || cmd == "release") {
        if (!arity(0, 0)) return false;
        cmd == "hold" ? session_.Hold() : session_.Release();
        return true;
    }
    if (cmd == "key") {
        if (!arity(1, 1)) return false;
        if (w[1] != "escape") {
            error = "key: unknown key \"" + w[1] + "\" (known keys: escape)";
            return false;
        }
        session_.PressEscape();
        return true;
    }
    if (cmd == "click") {
        if (!arity(1, 1)) return false;
        std::string why;
        if (!session_.Click(PathWord(w[1]), &why)) {
            error = "click: " + why;
            return false;
        }
        return true;
    }
    if (cmd == "call") {
        if (w.size() < 3) return arity(2, 2);
        std::string path = PathWord(w[1]);
        GameObject* go = session_.engine().FindPath(path);
        if (!go) {
            error = "call: no object at path \"" + path + "\"";
            return false;
        }
        auto dot = w[2].find('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == w[2].size()) {
            error = "call: expected COMPONENT.METHOD, got \"" + w[2] + "\"";
            return false;
        }
        std::string comp = w[2].substr(0, dot), method = w[2].substr(dot + 1);
        Component* c = go->GetComponent(comp);
        if (!c) {
            error = "call: object \"" + path + "\" has no component " + comp +
                    " (it has: " + ComponentNames(*go) + ")";
            return false;
        }
        const MethodInfo* m = c->Type().FindMethod(method);
        if (!m) {
            error = "call: " + comp + " has no method \"" + method + "\"";
            return false;
        }
        Json args = Json::array();
        for (std::size_t i = 3; i < w.size(); ++i) {
            Json v;
            if (!ParseJson(cmd, w[i], v, error)) return false;
            args.push_back(std::move(v));
        }
        if (static_cast<int>(args.size()) != m->arity) {
            error = "call: " + w[2] + " takes " + std::to_string(m->arity) + " argument(s), got " +
                    std::to_string(args.size());
            return false;
        }
        session_.NoteScriptLine(line);
        Json value;
        try {
            value = m->call(*c, args, &session_.engine().immediateContext());
        } catch (const DataError& e) {
            error = "call: " + w[2] + ": " + e.what();
            return false;
        } catch (const std::exception& e) {
            error = "call: " + w[2] + " failed: " + e.what();
            return false;
        }
        if (!value.is_null()) out_ << Json{{"call", path + " " + w[2]}, {"value", value}}.dump() << '\n';
        return true;
    }
    if (cmd == "get" || cmd == "get-static") {
        bool isStatic = cmd == "get-static";
        if (!arity(isStatic ? 1 : 2, isStatic ? 1 : 2)) return false;
        Access a;
        if (!(isStatic ? ResolveStatic(cmd, w[1], a, error) : ResolveField(cmd, w[1], w[2], a, error)))
            return false;
        Json value;
        if (!readPart(a, value)) return false;
        out_ << Json{{"get", a.label}, {"value", value}}.dump() << '\n';
        return true;
    }
    if (cmd == "set" || cmd == "set-static") {
        bool isStatic = cmd == "set-static";
        if (!arity(isStatic ? 2 : 3, isStatic ? 2 : 3)) return false;
        Access a;
        if (!(isStatic ? ResolveStatic(cmd, w[1], a, error) : ResolveField(cmd, w[1], w[2], a, error)))
            return false;
        Json value;
        if (!ParseJson(cmd, w.back(), value, error)) return false;
        if (!writePart(a, value)) return false;
        session_.NoteScriptLine(line);
        return true;
    }
    if (cmd == "expect" || cmd == "expect-static") {
        bool isStatic = cmd == "expect-static";
        if (!arity(isStatic ? 3 : 4, isStatic ? 3 : 4)) return false;
        bool holds = false;
        Json found;
        std::string label;
        if (!expectation(1, isStatic, holds, found, label)) return false;
        if (!holds) {
            error = "expect failed: " + label + "; found " + found.dump();
            return false;
        }
        return true;
    }
    if (cmd == "expect-log") {
        std::string text = Rest(line, cmd);
        if (text.empty()) return arity(1, 1) && false;
        auto lines = session_.engine().log().TakeNew();
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        std::string seen;
        for (const auto& l : lines) seen += (seen.empty() ? "" : " | ") + l;
        error = "expect-log failed: no new log line contains \"" + text +
                "\"; new lines: " + (seen.empty() ? "none" : seen);
        return false;
    }
    if (cmd == "dump") {
        if (!arity(0, 1)) return false;
        if (w.size() == 1) {
            out_ << DumpScene(session_.engine()).dump() << '\n';
            return true;
        }
        std::string path = PathWord(w[1]);
        GameObject* go = session_.engine().FindPath(path);
        if (!go) {
            error = "dump: no object at path \"" + path + "\"";
            return false;
        }
        out_ << DumpObject(*go).dump() << '\n';
        return true;
    }
    if (cmd == "log") {
        if (!arity(0, 0)) return false;
        for (const auto& l : session_.engine().log().TakeNew()) out_ << l << '\n';
        return true;
    }
    if (cmd == "echo") {
        out_ << Rest(line, cmd) << '\n';
        return true;
    }
    if (cmd == "digest") {
        if (!arity(0, 0)) return false;
        out_ << Json{{"digest", StateDigest(session_.engine())}, {"frame", session_.frame()}}.dump() << '\n';
        return true;
    }
    if (cmd == "screenshot") {
        if (!arity(1, 1)) return false;
        std::string why;
        Window* window = session_.RendererForScreenshots(&why);
        if (!window) {
            error = "screenshot: no renderer: " + why;
            return false;
        }
        if (!window->SaveScreenshot(session_.engine(), PathWord(w[1]), &why)) {
            error = "screenshot: " + why;
            return false;
        }
        return true;
    }
    if (cmd == "pause-app" || cmd == "resume-app") {
        if (!arity(0, 0)) return false;
        session_.PauseApp(cmd == "pause-app");
        return true;
    }
    if (cmd == "restart-app") {
        if (!arity(0, 0)) return false;
        std::string why;
        if (!session_.RestartApp(&why)) {
            error = "restart-app: the game did not start again: " + why;
            return false;
        }
        return true;
    }
    error = "unknown command \"" + cmd + "\"";
    return false;
}

}  // namespace qv
