/*
 * Turns a song written as JSON into one loop of audio samples. Song::FromJson decodes the song's
 * own fields, then each track, and expands each text pattern into notes that cover the whole loop.
 * RenderSong turns those notes into sound, one synthesised voice per pitch or one cached hit per
 * drum piece, and adds them into a single buffer. Whatever rings past the end is folded back onto
 * the start so the loop joins up, and the peak is set last. Faults in the data surface as
 * DataError carrying the song and track they came from.
 */
#include "platform/audio/Sequencer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <numbers>
#include <sstream>
#include <stdexcept>

#include "platform/audio/SynthDsp.h"
#include "platform/core/Reflection.h"

QV_ENUM_NAMES(qv::Wave, "square", "sawtooth", "sine", "triangle", "noise")

namespace qv {

namespace {

constexpr double kPi = std::numbers::pi;

// A fault of the song's own rules, worded as the field tables word theirs: where, the field, what.
[[noreturn]] void RefuseSong(const std::string& context, const std::string& field, const std::string& what) {
    throw DataError(context + ": " + field + ": " + what);
}

void RequireObject(const nlohmann::json& j, const std::string& context) {
    if (!j.is_object()) throw DataError(context + ": expected an object, got " + std::string(j.type_name()));
}

std::vector<std::string> SplitTokens(const std::string& text) {
    std::vector<std::string> tokens;
    std::istringstream in(text);
    for (std::string t; in >> t;) tokens.push_back(t);
    return tokens;
}

// Keeps empty parts, unlike SplitTokens, which skips runs of spaces. "C3++E3" gives "C3", "" and
// "E3", and the empty part is then refused as a bad note name.
std::vector<std::string> SplitOn(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (c == sep) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

// Turns the step tokens into notes over the whole loop, repeating the pattern to fill it.
std::vector<Song::Note> ParseNotes(const std::vector<std::string>& tokens, bool drums, int totalSteps,
                                   const std::string& context) {
    // This test must come first, because the next one takes a remainder by the number of tokens.
    if (tokens.empty()) RefuseSong(context, "pattern", "is empty");
    // Only whole passes of the pattern are accepted: 16 tokens fill a 64-step loop four times,
    // while 12 tokens are refused because 4 steps would be left over.
    if (totalSteps % static_cast<int>(tokens.size()) != 0) {
        RefuseSong(context, "pattern",
                   std::to_string(tokens.size()) + " steps do not divide the loop's " +
                       std::to_string(totalSteps) + " steps");
    }
    std::vector<Song::Note> notes;
    // It starts false, so a pattern cannot begin with a hold. A hold therefore never carries a
    // note from one pass of the pattern into the next, and notes.back() below always has a note to
    // lengthen.
    bool open = false;  // the last note may still be held
    for (int step = 0; step < totalSteps; ++step) {
        const std::string& token = tokens[static_cast<std::size_t>(step) % tokens.size()];
        // Counted from 1 within the pattern, not within the loop, so the message points at the
        // token as written.
        const std::string where =
            "step " + std::to_string(step % static_cast<int>(tokens.size()) + 1) + " '" + token + "'";
        if (token == ".") {
            if (!open) RefuseSong(context, "pattern", where + ": a hold with no note before it");
            ++notes.back().lengthSteps;
            continue;
        }
        if (token == "-") {
            open = false;
            continue;
        }
        Song::Note note;
        note.startStep = step;
        // Parts joined by '+' start together: "C3+E3" becomes one note with two pitches, and "k+h"
        // one note with two hits.
        for (const std::string& part : SplitOn(token, '+')) {
            if (drums) {
                // The size test also catches an empty part, so part[0] is read only when there is
                // exactly one letter. Capitals are kept as they are, since RenderSong reads them
                // as accents.
                if (part.size() != 1 || std::string("kshocKSHOC").find(part[0]) == std::string::npos) {
                    RefuseSong(context, "pattern", where + ": expected drum letters k, s, h, o, c");
                }
                note.hits += part[0];
            } else {
                try {
                    note.midi.push_back(NoteNameToMidi(part));
                } catch (const DataError& e) {
                    RefuseSong(context, "pattern", where + ": " + e.what());
                }
            }
        }
        notes.push_back(note);
        open = true;
    }
    return notes;
}

// Equal temperament around A4, which is note 69 at 440 Hz. Twelve semitones double the pitch, so
// 81 gives 880 Hz and 57 gives 220 Hz.
double MidiToHz(double midi) { return 440.0 * std::exp2((midi - 69.0) / 12.0); }

// One note of a pitched track, `gateSamples` held, release after.
std::vector<double> RenderInstrumentNote(const Instrument& ins, int midi, std::size_t gateSamples, double sr,
                                         std::uint64_t seed) {
    const double gateSeconds = static_cast<double>(gateSamples) / sr;
    // The data allows 0 for attack and release, but both are divisors below, so they are raised to
    // 1 ms and 2 ms. This also leaves a short ramp at each end of the note.
    const double attack = std::max(ins.attack, 0.001);
    const double release = std::max(ins.release, 0.002);
    const auto count = gateSamples + static_cast<std::size_t>(release * sr);
    std::vector<double> out(count, 0.0);
    dsp::Oscillator osc1(ins.wave, seed);
    // A different seed keeps the second oscillator from being seeded like the first.
    dsp::Oscillator osc2(ins.wave, seed ^ 0x5bd1e995ull);
    dsp::StateVariableFilter lowPass;
    const double baseHz = MidiToHz(midi + 12.0 * ins.octave);
    const double detune = dsp::SemitonesToRatio(ins.detuneCents / 100.0);

    // The envelope while the note is held: a straight rise to 1, then an exponential fall towards
    // sustainLevel. After `decay` seconds about 5% of the fall is left, as exp(-3) is 0.05.
    auto held = [&](double t) {
        if (t < attack) return t / attack;
        t -= attack;
        return ins.sustainLevel + (1.0 - ins.sustainLevel) * std::exp(-3.0 * t / std::max(ins.decay, 0.001));
    };
    // The release starts from this level, so it joins on without a jump even when the gate ends
    // inside the attack. With a 10 ms attack and a 5 ms gate, it fades from 0.5.
    const double levelAtGate = held(gateSeconds);
    double cutoff = ins.lowPassCutoff;
    double decayLeft = 1.0;
    const double decayStep = std::exp(-3.0 / (std::max(ins.decay, 0.001) * sr));

    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / sr;
        double hz = baseHz;
        if (ins.vibratoDepth > 0.0)
            hz *= dsp::SemitonesToRatio(ins.vibratoDepth * std::sin(2.0 * kPi * ins.vibratoSpeed * t));
        // The vibrato depth is in semitones, so a depth of 1 swings the pitch one semitone up and
        // down around baseHz.
        double x = osc1.Next(hz, ins.duty, sr);
        // Two oscillators together can reach twice the level of one; the factor 0.6 holds the pair
        // to 1.2 times a single one.
        if (ins.detuneCents > 0.0) x = 0.6 * (x + osc2.Next(hz * detune, ins.duty, sr));
        if (ins.lowPassCutoff > 0.0) {
            // The sweep moves the cutoff every 16 samples: smooth to the ear, far cheaper.
            if (i % 16 == 0) {
                // The sweep starts filterEnvOctaves away from the set cutoff and settles onto it.
                // With a cutoff of 1000 Hz and 2 octaves it opens at 4000 Hz and is near 1070 Hz
                // after filterDecay seconds.
                double octaves = ins.filterEnvOctaves * std::exp(-3.0 * t / std::max(ins.filterDecay, 0.001));
                cutoff = ins.lowPassCutoff * std::exp2(octaves);
            }
            x = lowPass.Process(x, cutoff, ins.lowPassResonance, sr).low;
        }
        double env;
        // Tested before the attack, so a gate shorter than the attack goes straight to the
        // release. The clamp to 0 stops rounding at the last samples from turning the level
        // negative.
        if (t >= gateSeconds) {
            env = levelAtGate * std::max(0.0, 1.0 - (t - gateSeconds) / release);
        } else if (t < attack) {
            env = t / attack;
        } else {
            // The decay runs as a product, one multiply a sample instead of an exp.
            env = ins.sustainLevel + (1.0 - ins.sustainLevel) * decayLeft;
            // Advanced only on samples in the decay, so it still stands at 1 when the attack ends.
            // It must follow the same curve as held(), or the level would jump at the gate.
            decayLeft *= decayStep;
        }
        out[i] = x * env;
    }
    return out;
}

// Drum pieces: short noise and pitch-drop hits, all starting from silence.
std::vector<double> RenderDrumHit(char piece, double sr, std::uint64_t seed) {
    // The same piece, rate and seed give the same samples, which lets RenderSong keep one copy for
    // all hits of a piece in a track.
    dsp::Rng rng(seed);
    dsp::StateVariableFilter filter;
    auto seconds = [&](double s) { return static_cast<std::size_t>(s * sr); };
    std::vector<double> out;
    switch (piece) {
        case 'k': {
            out.resize(seconds(0.42));
            double phase = 0.0;
            for (std::size_t i = 0; i < out.size(); ++i) {
                const double t = static_cast<double>(i) / sr;
                const double hz = 48.0 + 120.0 * std::exp(-t / 0.028);
                // The phase is summed step by step, in cycles, because the pitch changes on every
                // sample: it drops from 168 Hz to 48 Hz. Computing sin(2 pi hz t) from the current
                // pitch would bend the drop.
                phase += hz / sr;
                const double body = std::sin(2.0 * kPi * phase) * std::exp(-t / 0.16);
                const double click = rng.Bipolar() * std::exp(-t / 0.0025) * 0.35;
                out[i] = std::tanh(1.6 * (body + click));
            }
            break;
        }
        case 's': {
            out.resize(seconds(0.3));
            double phase = 0.0;
            for (std::size_t i = 0; i < out.size(); ++i) {
                const double t = static_cast<double>(i) / sr;
                phase += 185.0 * (1.0 + 0.35 * std::exp(-t / 0.012)) / sr;
                const double tone = std::sin(2.0 * kPi * phase) * std::exp(-t / 0.045) * 0.55;
                const double noise =
                    filter.Process(rng.Bipolar(), 1800.0, 0.0, sr).high * std::exp(-t / 0.085);
                out[i] = tone + noise;
            }
            break;
        }
        case 'h':
        case 'o': {
            // Closed and open hat share one recipe and differ only in how fast they fade and how
            // long they last.
            const double tail = piece == 'h' ? 0.022 : 0.13;
            out.resize(seconds(piece == 'h' ? 0.12 : 0.5));
            for (std::size_t i = 0; i < out.size(); ++i) {
                const double t = static_cast<double>(i) / sr;
                out[i] = filter.Process(rng.Bipolar(), 7500.0, 0.2, sr).high * std::exp(-t / tail);
            }
            break;
        }
        case 'c': {
            out.resize(seconds(0.3));
            for (std::size_t i = 0; i < out.size(); ++i) {
                const double t = static_cast<double>(i) / sr;
                // Three quick bursts, then a short room tail.
                const double burst = std::exp(-std::fmod(t, 0.011) / 0.004) * (t < 0.033 ? 1.0 : 0.0);
                // The bursts restart at 0, 11 and 22 ms and are cut at 33 ms. The tail begins at
                // 22 ms at 0.7, and taking the larger of the two lets the third burst sound before
                // the tail takes over.
                const double env =
                    std::max(burst, 0.7 * std::exp(-(t - 0.022) / 0.07) * (t >= 0.022 ? 1.0 : 0.0));
                out[i] = filter.Process(rng.Bipolar(), 1300.0, 0.45, sr).band * env * 1.8;
            }
            break;
        }
        // An unknown piece gives an empty sound. ParseNotes lets none through, and the rise below
        // does nothing on an empty buffer.
        default:
            break;
    }
    // A half-millisecond rise keeps the first noise sample off the edge.
    const std::size_t rise = std::min(out.size(), seconds(0.0005));
    for (std::size_t i = 0; i < rise; ++i) out[i] *= static_cast<double>(i) / static_cast<double>(rise);
    return out;
}

void MixAt(std::vector<double>& mix, const std::vector<double>& sound, std::size_t offset, double gain) {
    // The mix grows as needed, so tails and echoes beyond the loop's end are kept for RenderSong
    // to fold back.
    if (mix.size() < offset + sound.size()) mix.resize(offset + sound.size(), 0.0);
    for (std::size_t i = 0; i < sound.size(); ++i) mix[offset + i] += sound[i] * gain;
}

}  // namespace

// Octaves start at C and C4 is 60: 12 * (4 + 1) + 0. Bb2 is 12 * 3 + 10 = 46. The letter may be in
// either case, but a flat is a small b only. A sharp or flat may cross the octave, so B#3 is also
// 60.
int NoteNameToMidi(const std::string& name) {
    static const int kSemis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    auto bad = [&]() { return DataError("bad note name '" + name + "' (expected e.g. C3, F#4, Bb2)"); };
    if (name.size() < 2) throw bad();
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') throw bad();
    int semis = kSemis[letter - 'A'];
    std::size_t pos = 1;
    if (name[pos] == '#') {
        ++semis;
        ++pos;
    } else if (name[pos] == 'b') {
        --semis;
        ++pos;
    }
    const std::string octaveText = name.substr(pos);
    // At most two characters are let through, and the loop below accepts only digits with an
    // optional leading minus, so std::stoi can neither fail nor overflow.
    if (octaveText.empty() || octaveText.size() > 2) throw bad();
    for (std::size_t i = 0; i < octaveText.size(); ++i) {
        const bool minus = i == 0 && octaveText[i] == '-' && octaveText.size() > 1;
        if (!minus && !std::isdigit(static_cast<unsigned char>(octaveText[i]))) throw bad();
    }
    const int octave = std::stoi(octaveText);
    const int midi = 12 * (octave + 1) + semis;
    // The octave text alone does not bound the result: G9 is 127, the highest note, while C10
    // would be 132.
    if (midi < 0 || midi > 127) throw bad();
    return midi;
}

namespace {
// A track's steps: one text, or an array of texts read as one.
struct PatternText {
    std::vector<std::string> tokens;
};
enum class TrackKind { Notes, Drums };
}  // namespace

template <>
struct Codec<PatternText> {
    // Writes the tokens as an array of texts, which Decode reads back to the same tokens.
    static Json Encode(const PatternText& p) { return p.tokens; }
    static void Decode(const Json& j, PatternText& p, LoadContext*) {
        std::string text;
        if (j.is_string()) {
            text = j.get<std::string>();
        } else if (j.is_array()) {
            for (const auto& line : j) {
                if (!line.is_string()) ThrowExpected("a text or an array of texts", line);
                // The added space keeps the last token of one line apart from the first of the
                // next.
                text += line.get<std::string>() + " ";
            }
        } else {
            ThrowExpected("a text or an array of texts", j);
        }
        p.tokens = SplitTokens(text);
    }
};

}  // namespace qv

QV_ENUM_NAMES(qv::TrackKind, "notes", "drums")

namespace qv {

// Attack, decay, release and filterDecay may be 0 because RenderInstrumentNote raises each before
// dividing by it. echoFeedback stays below 1, so each echo is quieter than the one before.
void Instrument::Describe(RecordBuilder<Instrument>& b) {
    b.field("wave", &Instrument::wave)
        .field("duty", &Instrument::duty, InRange(0.05, 0.95))
        .field("detuneCents", &Instrument::detuneCents, InRange(0.0, 100.0))
        .field("octave", &Instrument::octave, InRange(-4, 4))
        .field("attack", &Instrument::attack, InRange(0.0, 10.0))
        .field("decay", &Instrument::decay, InRange(0.0, 10.0))
        .field("sustainLevel", &Instrument::sustainLevel, InRange(0.0, 1.0))
        .field("release", &Instrument::release, InRange(0.0, 10.0))
        .field("gate", &Instrument::gate, InRange(0.05, 1.0))
        .field("lowPassCutoff", &Instrument::lowPassCutoff, InRange(0.0, 30000.0))
        .field("lowPassResonance", &Instrument::lowPassResonance, InRange(0.0, 1.0))
        .field("filterEnvOctaves", &Instrument::filterEnvOctaves, InRange(-8.0, 8.0))
        .field("filterDecay", &Instrument::filterDecay, InRange(0.0, 10.0))
        .field("vibratoDepth", &Instrument::vibratoDepth, InRange(0.0, 12.0))
        .field("vibratoSpeed", &Instrument::vibratoSpeed, InRange(0.0, 50.0))
        .field("echoSteps", &Instrument::echoSteps, InRange(0, 64))
        .field("echoCount", &Instrument::echoCount, InRange(0, 16))
        .field("echoFeedback", &Instrument::echoFeedback, InRange(0.0, 0.95));
}

void Song::Kit::Describe(RecordBuilder<Kit>& b) {
    b.field("kick", &Kit::kick, InRange(0.0, 4.0))
        .field("snare", &Kit::snare, InRange(0.0, 4.0))
        .field("hat", &Kit::hat, InRange(0.0, 4.0))
        .field("openHat", &Kit::openHat, InRange(0.0, 4.0))
        .field("clap", &Kit::clap, InRange(0.0, 4.0));
}

// The tracks are not listed here; FromJson takes them out and decodes them itself.
void Song::Describe(RecordBuilder<Song>& b) {
    b.field("bpm", &Song::bpm, InRange(30.0, 300.0))
        .field("stepsPerBeat", &Song::stepsPerBeat, InRange(1, 16))
        .field("beatsPerBar", &Song::beatsPerBar, InRange(1, 16))
        .field("bars", &Song::bars, InRange(1, 128))
        .field("volume", &Song::volume, InRange(0.001, 1.0));
}

namespace {

// A track as the data writes it; its pattern becomes the track's notes once the loop's length is known.
struct TrackFile {
    std::string name;
    TrackKind type = TrackKind::Notes;
    double volume = 0.5;
    PatternText pattern;
    Instrument instrument;
    Song::Kit kit;
    static void Describe(RecordBuilder<TrackFile>& b) {
        b.field("name", &TrackFile::name)
            .field("type", &TrackFile::type)
            .field("volume", &TrackFile::volume, InRange(0.0, 4.0))
            .field("pattern", &TrackFile::pattern)
            .field("instrument", &TrackFile::instrument)
            .field("kit", &TrackFile::kit);
    }
};

// Decodes a record, its messages headed by the context.
template <class T>
void DecodeIn(const nlohmann::json& j, T& v, const std::string& context) {
    // Done outside the try, since its message already carries the context and would otherwise get
    // it twice.
    RequireObject(j, context);
    try {
        DecodeRecord(j, v, nullptr);
    } catch (const DataError& e) {
        throw DataError(context + ": " + e.what());
    }
}

}  // namespace

const std::vector<RecordField>& Song::TrackFields() { return RecordFields<TrackFile>(); }

std::size_t Song::LoopSamples(int sampleRate) const {
    return static_cast<std::size_t>(std::llround(static_cast<double>(sampleRate) * LoopSeconds()));
}

Song Song::FromJson(const nlohmann::json& j, const std::string& context) {
    RequireObject(j, context);
    Song song;
    nlohmann::json fields = j;
    fields.erase("tracks");
    DecodeIn(fields, song, context);
    if (!j.contains("tracks")) RefuseSong(context, "tracks", "missing");
    const nlohmann::json& tracks = j["tracks"];
    if (!tracks.is_array() || tracks.empty())
        RefuseSong(context, "tracks", "expected a non-empty array of tracks");
    // Fields that are each in range can still multiply to a very long loop, and RenderSong holds
    // the whole loop in memory.
    if (song.LoopSeconds() > 120.0) RefuseSong(context, "bars", "the loop is longer than 120 s");

    for (std::size_t t = 0; t < tracks.size(); ++t) {
        const nlohmann::json& tj = tracks[t];
        // Worked out before decoding, so that a fault in the track can be reported under its name.
        // A track without a usable name goes by its index, counted from 0.
        const std::string name = tj.is_object() && tj.contains("name") && tj["name"].is_string()
                                     ? tj["name"].get<std::string>()
                                     : std::to_string(t);
        const std::string trackContext = context + ": track \"" + name + "\"";
        TrackFile file;
        DecodeIn(tj, file, trackContext);
        Song::Track track;
        track.name = name;
        track.drums = file.type == TrackKind::Drums;
        // An instrument plays notes, a kit drums: either on the other kind of track is a mistake.
        if (track.drums && tj.contains("instrument"))
            RefuseSong(trackContext, "instrument", "a drum track plays a kit, not an instrument");
        if (!track.drums && tj.contains("kit"))
            RefuseSong(trackContext, "kit", "a notes track plays an instrument, not a kit");
        if (!tj.contains("pattern")) RefuseSong(trackContext, "pattern", "missing");
        track.instrument = file.instrument;
        track.volume = file.volume;
        track.kit = file.kit;
        // Needs the song's own fields decoded first, because the pattern is repeated up to
        // TotalSteps().
        track.notes = ParseNotes(file.pattern.tokens, track.drums, song.TotalSteps(), trackContext);
        song.tracks.push_back(std::move(track));
    }
    return song;
}

std::vector<float> RenderSong(const Song& song, int sampleRate) {
    if (sampleRate < 8000) throw std::invalid_argument("RenderSong: sample rate below 8000");
    const double sr = sampleRate;
    const std::size_t loop = song.LoopSamples(sampleRate);
    const int totalSteps = song.TotalSteps();
    // Step starts are rounded from the exact loop, so rounding never drifts over the loop.
    auto stepSample = [&](double step) {
        // At 44100 Hz, a 2 s loop of 32 steps has 88200 samples, or 2756.25 a step: step 1 starts
        // at 2756, step 2 at 5513 and step 32 at exactly 88200. Adding up steps of 2756 would end
        // 8 samples short.
        return static_cast<std::size_t>(std::llround(step * static_cast<double>(loop) / totalSteps));
    };
    std::vector<double> mix(loop, 0.0);

    for (std::size_t t = 0; t < song.tracks.size(); ++t) {
        const Song::Track& track = song.tracks[t];
        std::map<char, std::vector<double>> kit;
        for (const Song::Note& note : track.notes) {
            const std::size_t start = stepSample(note.startStep);
            // Built from the track and the step, so rendering a song again gives the same samples
            // while notes elsewhere get other seeds.
            const std::uint64_t seed = (t + 1) * 1000003ull + static_cast<std::uint64_t>(note.startStep);
            if (track.drums) {
                for (char hit : note.hits) {
                    const char piece = static_cast<char>(std::tolower(static_cast<unsigned char>(hit)));
                    const double accent = std::isupper(static_cast<unsigned char>(hit)) ? 1.35 : 1.0;
                    const double level = piece == 'k'   ? track.kit.kick
                                         : piece == 's' ? track.kit.snare
                                         : piece == 'h' ? track.kit.hat
                                         : piece == 'o' ? track.kit.openHat
                                                        : track.kit.clap;
                    // Like a drum machine, every hit of a piece is the same sound: rendered once.
                    auto [sound, fresh] = kit.try_emplace(piece);
                    // The seed leaves out the step, because this one sound serves every later hit
                    // of the piece in the track. Kit level and accent are applied as gain when
                    // mixing, so they do not affect the cached copy.
                    if (fresh) sound->second = RenderDrumHit(piece, sr, (t + 1) * 1000003ull + piece);
                    MixAt(mix, sound->second, start, track.volume * level * accent);
                }
                // Drum hits ring for their own length, so holds and echoes do not apply to them.
                continue;
            }
            const Instrument& ins = track.instrument;
            const std::size_t end = stepSample(note.startStep + note.lengthSteps);
            // Only the held part is shortened by the gate; the release comes after it and may
            // overlap the next note.
            const auto gate = static_cast<std::size_t>(static_cast<double>(end - start) * ins.gate);
            std::vector<double> sound;
            for (int midi : note.midi) {
                std::vector<double> voice =
                    RenderInstrumentNote(ins, midi, gate, sr, seed + static_cast<std::uint64_t>(midi));
                if (sound.size() < voice.size()) sound.resize(voice.size(), 0.0);
                for (std::size_t i = 0; i < voice.size(); ++i) sound[i] += voice[i];
            }
            MixAt(mix, sound, start, track.volume);
            // Each echo repeats the whole chord, quieter by the feedback: a volume of 0.5 with a
            // feedback of 0.4 gives 0.2, then 0.08. Setting echoSteps to 0 turns echoes off.
            double echoGain = track.volume;
            for (int e = 1; ins.echoSteps > 0 && e <= ins.echoCount; ++e) {
                echoGain *= ins.echoFeedback;
                MixAt(mix, sound, stepSample(note.startStep + static_cast<double>(e) * ins.echoSteps),
                      echoGain);
            }
        }
    }

    // Fold everything that rang past the end back onto the start.
    for (std::size_t i = loop; i < mix.size(); ++i) mix[i % loop] += mix[i];
    // The remainder in the fold lets a sound longer than the loop wrap round several times. Only
    // the first `loop` samples are kept.
    std::vector<float> out(mix.begin(), mix.begin() + static_cast<std::ptrdiff_t>(loop));
    dsp::NormalisePeak(out, kSynthPeak * song.volume);
    return out;
}

std::vector<float> RenderMusic(const nlohmann::json& song, int sampleRate) {
    return RenderSong(Song::FromJson(song, "music"), sampleRate);
}

}  // namespace qv
