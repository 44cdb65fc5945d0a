/*
 * Writes a session's input to a text file, one JSON object per line, and later reads it back and
 * plays it. Recorder puts the header first, then events stamped with their frame, then an end line
 * with the frame count and digest. LoadRecording accepts that same order, checking fields and
 * limits before anything is played. PlayRecording then steps a Session frame by frame and hands
 * each event that is due to Apply. A new kind of input has to be added to both CheckEvent and
 * Apply.
 */
#include "app/Replay.h"

#include <cmath>
#include <sstream>

#include "app/Options.h"
#include "app/Session.h"
#include "platform/core/BoundedRead.h"

namespace qv {

// The header must be the first line, because LoadRecording looks for it only there. Flushing at
// once makes a failed write show up here rather than at the first event. On failure the stream is
// closed, which turns later Event and Close calls into no-ops.
bool Recorder::Open(const std::filesystem::path& file, const Json& header, std::string* error) {
    file_ = file;
    out_.open(file, std::ios::binary | std::ios::trunc);
    if (out_) out_ << header.dump() << '\n' << std::flush;
    if (!out_) {
        if (error) *error = "cannot write recording " + file.string();
        out_.close();
        return false;
    }
    return true;
}

// Works on a copy, since the caller's event is const, and adds the frame under "frame", replacing
// any value already there. The flush after each line keeps earlier events on disk if the program
// dies. A failed write is only remembered; Close reports it.
void Recorder::Event(uint64_t frame, const Json& event) {
    if (!out_.is_open()) return;
    Json line = event;
    line["frame"] = frame;
    out_ << line.dump() << '\n' << std::flush;
    if (!out_) failed_ = true;
}

// Returns true when nothing is open, so a second call, or one after a failed Open, does no harm.
bool Recorder::Close(uint64_t frames, const std::string& digest, std::string* error) {
    if (!out_.is_open()) return true;
    out_ << Json{{"end", {{"frames", frames}, {"digest", digest}}}}.dump() << '\n';
    // Close before testing the stream: the end line may still be in the buffer, and a full disk
    // would show only when it is written out.
    out_.close();
    if (failed_ || !out_) {
        if (error) *error = "cannot write recording " + file_.string();
        return false;
    }
    return true;
}

namespace {
// A long sitting records about 20 MB an hour; far above any real one.
constexpr std::size_t kMostRecordingBytes = 512u << 20;
// Compared with frames times dt, so at a step of 0.02 a recording may have up to 4,320,000 frames.
constexpr double kMostRecordingSeconds = 24 * 3600;

// The fields an event of each kind uses, with their types; empty when the event is well formed.
std::string CheckEvent(const Json& j) {
    // A recording is data that players swap: it may carry input and nothing that runs a command.
    if (j.contains("script"))
        return "a recording carries only input events (pointer, keys, pad, clicks, app pause and resume); "
               "a \"script\" event is not played";
    // Indexing a const object needs the key to exist. LoadRecording has already seen "input" or
    // "script", and "script" returned above.
    const Json& input = j["input"];
    if (!input.is_string()) return "\"input\" must be text";
    const std::string kind = input.get<std::string>();
    // The bound keeps a coordinate within the range of float, which is how Apply reads it.
    auto number = [&](const char* key) {
        auto it = j.find(key);
        return it != j.end() && it->is_number() && std::fabs(it->get<double>()) <= 1e30;
    };
    if (kind == "pointer") {
        if (!number("x") || !number("y")) return "pointer event needs numbers \"x\" and \"y\"";
        if (!j.contains("down") || !j["down"].is_boolean())
            return "pointer event needs \"down\": true or false";
    } else if (kind == "key") {
        if (!j.contains("key") || !j["key"].is_string() || !InputKeyFromName(j["key"].get<std::string>()))
            return "key event needs a known \"key\" name (" + std::string(InputKeyNames()) + ")";
        const bool tap = j.contains("tap") && j["tap"] == true;
        if (!tap && !(j.contains("down") && j["down"].is_boolean()))
            return "key event needs \"down\": true or false, or \"tap\": true";
    } else if (kind == "click") {
        if (!j.contains("path") || !j["path"].is_string()) return "click event needs a \"path\"";
    } else if (kind == "type") {
        if (!j.contains("text") || !j["text"].is_string() || j["text"].get<std::string>().size() > 1024)
            return "type event needs a \"text\" of at most 1024 bytes";
    } else if (kind != "hold" && kind != "release" && kind != "escape" && kind != "pause-app" &&
               kind != "resume-app" && kind != "focus-lost" && kind != "focus-gained" &&
               kind != "restart-app") {
        return "unknown input event \"" + kind + "\"";
    }
    // Applies to every field, including ones the event's kind doesn't use.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.value().is_structured()) return "event field \"" + it.key() + "\" must be a plain value";
    return "";
}
}  // namespace

// Fills out while reading, so a false return can leave a header and some events in it. Events are
// appended; pass an empty Recording.
bool LoadRecording(const std::filesystem::path& file, Recording& out, std::string* error) {
    auto fail = [&](int line, const std::string& what) {
        if (error) {
            std::string place = file.string();
            if (line > 0) place.append(":").append(std::to_string(line));
            *error = place;
            error->append(": ").append(what);
        }
        return false;
    };
    std::string problem;
    bool missing = false;
    const std::optional<std::string> whole = ReadBoundedFile(file, kMostRecordingBytes, &problem, &missing);
    if (!whole) {
        if (missing) return fail(0, "cannot open recording");
        problem.insert(0, "cannot read recording: it ");
        return fail(0, problem);
    }
    std::istringstream in(*whole);
    std::string text;
    int n = 0;
    bool ended = false;
    uint64_t lastFrame = 0;
    while (std::getline(in, text)) {
        // Blank lines are counted too, so the number in a message matches the line in the file.
        ++n;
        if (text.empty()) continue;
        Json j;
        try {
            j = Json::parse(text);
        } catch (const Json::exception& e) {  // syntax, and numbers beyond the range of a double
            return fail(n, "not valid JSON: " + ShortText(e.what(), 240));
        }
        if (!WithinDepth(j))
            return fail(n, "nested deeper than " + std::to_string(kMostJsonDepth) + " levels");
        if (!j.is_object()) return fail(n, "expected a JSON object");
        if (n == 1) {
            if (!j.contains("quorvid") || j["quorvid"] != "recording")
                return fail(n, "not a recording (no \"quorvid\": \"recording\" header)");
            if (!j.contains("dt") || !j["dt"].is_number() || !j.contains("seed") ||
                !j["seed"].is_number_unsigned())
                return fail(n, "header needs \"seed\" and \"dt\"");
            // The same frame steps the command line accepts.
            const double dt = j["dt"].get<double>();
            // A step of 0.5 is refused here. The message spells the limits out as text, so it must
            // change along with the constants in Options.
            if (!(dt >= Options::kMinDt && dt <= Options::kMaxDt))
                return fail(
                    n, "header \"dt\" must be from 0.0001 to 0.3 seconds per frame, got " + j["dt"].dump());
            if (j.contains("data") && !j["data"].is_string())
                return fail(n, "header \"data\" must be a folder name");
            out.header = std::move(j);
            continue;
        }
        // Stands before the "end" test, so a second end line is refused as well.
        if (ended) return fail(n, "events after the end line");
        if (auto e = j.find("end"); e != j.end()) {
            if (!e->is_object() || !e->contains("frames") || !(*e)["frames"].is_number_unsigned())
                return fail(n, "end line needs \"frames\"");
            out.frames = (*e)["frames"].get<uint64_t>();
            // A day of play at the recorded step: a larger count would replay for ever.
            const double dt = out.header["dt"].get<double>();
            if (static_cast<double>(out.frames) * dt > kMostRecordingSeconds)
                return fail(n, "end line \"frames\" is more than a day of play at the recorded step");
            // The digest may be left out, but one of another type must be caught here, because
            // value() below would throw on it.
            if (e->contains("digest") && !(*e)["digest"].is_string())
                return fail(n, "end line \"digest\" must be text");
            out.digest = e->value("digest", "");
            ended = true;
            continue;
        }
        if (!j.contains("frame") || !j["frame"].is_number_unsigned())
            return fail(n, "event needs a \"frame\"");
        RecordedEvent ev;
        ev.frame = j["frame"].get<uint64_t>();
        // Equal frames are allowed, and such events keep their file order. PlayRecording walks the
        // list once with a single index, so an event for frame 5 listed after one for frame 9
        // would be held back until frame 9.
        if (ev.frame < lastFrame) return fail(n, "events out of frame order");
        lastFrame = ev.frame;
        // Undoes what Recorder::Event added; the frame now lives in ev.frame.
        j.erase("frame");
        // "script" is let through only so that CheckEvent can refuse it with its own message.
        if (!j.contains("input") && !j.contains("script")) return fail(n, "event needs \"input\"");
        if (std::string why = CheckEvent(j); !why.empty()) return fail(n, why);
        ev.event = std::move(j);
        out.events.push_back(std::move(ev));
    }
    if (out.header.is_null()) return fail(0, "empty recording");
    // A recording always closes with its end line; without it the file was cut short and there
    // is no digest to check against.
    if (!ended) return fail(n, "the recording has no end line (cut short?)");
    return true;
}

namespace {
// Turns one event into the matching call on the session. Only a failed restart or an unknown kind
// returns false and stops the replay.
bool Apply(Session& s, const Json& ev, std::string* error) {
    const std::string input = ev["input"].is_string() ? ev["input"].get<std::string>() : "";
    std::string why;
    if (input == "hold") {
        s.Hold();
    } else if (input == "release") {
        s.Release();
    } else if (input == "escape") {
        s.PressEscape();
    } else if (input == "key") {
        // Dereferenced without a test: this relies on CheckEvent having refused unknown key names
        // at load.
        const InputKey key = *InputKeyFromName(ev.value("key", ""));
        if (ev.value("tap", false)) {
            // A tap is a press and a release with no Step between them.
            s.SetKey(key, true);
            s.SetKey(key, false);
        } else {
            s.SetKey(key, ev.value("down", false));
        }
    } else if (input == "pointer") {
        s.engine().PushPointerEvent(
            {Vec2{ev.value("x", 0.0f), ev.value("y", 0.0f)}, ev.value("down", false)});
    } else if (input == "type") {
        s.engine().TypeText(ev.value("text", ""));
    } else if (input == "click") {
        s.Click(ev.value("path", ""), &why);  // a click that failed when recorded fails the same way now
    } else if (input == "pause-app" || input == "resume-app") {
        s.PauseApp(input == "pause-app");
    } else if (input == "focus-lost" || input == "focus-gained") {
        s.SetFocus(input == "focus-gained");
    } else if (input == "restart-app") {
        if (!s.RestartApp(&why)) {
            if (error) *error = "restart-app: " + why;
            return false;
        }
    } else {
        if (error) *error = "unknown input event \"" + input + "\"";
        return false;
    }
    return true;
}
}  // namespace

bool PlayRecording(Session& session, const Recording& rec, std::string* error) {
    std::size_t next = 0;
    auto applyDue = [&]() {
        // Takes every event up to and including the current frame, so several events on one frame
        // all land before its Step.
        while (next < rec.events.size() && rec.events[next].frame <= session.frame()) {
            std::string why;
            if (!Apply(session, rec.events[next].event, &why)) {
                if (error) *error = "frame " + std::to_string(rec.events[next].frame) + ": " + why;
                return false;
            }
            ++next;
        }
        return true;
    };
    // With frames at 3, Step runs for frames 0, 1 and 2, each after its own events. An exhausted
    // budget also ends the loop and is not reported as an error, so the caller has to check for
    // it.
    while (session.frame() < rec.frames && !session.budgetExhausted()) {
        if (!applyDue()) return false;
        session.Step();
    }
    // Events stamped with the final frame came after the last Step, so they are applied here with
    // no Step following. Without this call they would be lost, and the end state could differ from
    // the recorded one.
    return applyDue();
}

}  // namespace qv
