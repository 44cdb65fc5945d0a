#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/audio/Synth.h"

namespace qv {

template <class T>
class RecordBuilder;  // platform/core/Reflection.h: the fields below are read through it
struct RecordField;

// A pitched voice of a music track: one or two oscillators, an amplitude envelope held for
// the note's length, a low-pass with its own decaying sweep, and beat-synced echoes.
struct Instrument {
    Wave wave = Wave::Square;
    double duty = 0.5;
    double detuneCents = 0.0;  // > 0 adds a second oscillator this far above, for width
    int octave = 0;            // transposes every note of the track

    double attack = 0.005;  // seconds
    double decay = 0.15;    // seconds from full level down to sustainLevel
    double sustainLevel = 0.6;
    double release = 0.08;  // seconds after the note ends
    double gate = 1.0;      // fraction of the written length that is held, for staccato

    double lowPassCutoff = 0.0;  // Hz; 0 leaves the filter open
    double lowPassResonance = 0.0;
    double filterEnvOctaves = 0.0;  // cutoff raise at the note start, decaying away
    double filterDecay = 0.2;       // seconds for the raise to fall to about a third

    double vibratoDepth = 0.0;  // semitones
    double vibratoSpeed = 5.0;  // Hz

    int echoSteps = 0;  // echo spacing in sequencer steps; 0 means no echo
    int echoCount = 3;
    double echoFeedback = 0.35;  // level of each echo relative to the one before

    static void Describe(RecordBuilder<Instrument>& b);
};

// One music loop: tempo, grid and tracks. Patterns are whitespace-separated steps: a note
// ("C3", "F#4", "Bb2", chords as "C3+E3+G3"), "-" rest, "." hold the note before; on drum
// tracks k kick, s snare, h hat, o open hat, c clap (combined as "k+h", capitals accented).
// A pattern shorter than the loop repeats, so it must divide the loop's step count.
struct Song {
    struct Note {
        int startStep = 0;
        int lengthSteps = 1;
        std::vector<int> midi;  // pitched tracks
        std::string hits;       // drum tracks: one letter per piece
    };
    // Drum tracks: the level of each piece.
    struct Kit {
        double kick = 1.0, snare = 0.8, hat = 0.3, openHat = 0.3, clap = 0.6;
        static void Describe(RecordBuilder<Kit>& b);
    };
    struct Track {
        std::string name;
        bool drums = false;
        Instrument instrument;
        double volume = 0.5;
        Kit kit;
        std::vector<Note> notes;
    };

    double bpm = 120.0;
    int stepsPerBeat = 4;
    int beatsPerBar = 4;
    int bars = 4;
    double volume = 1.0;  // the rendered peak is volume * kSynthPeak
    std::vector<Track> tracks;

    int TotalSteps() const { return bars * beatsPerBar * stepsPerBeat; }
    // The loop's exact length: the beats' length rounded once, never step by step.
    std::size_t LoopSamples(int sampleRate) const;
    double LoopSeconds() const { return 60.0 * bars * beatsPerBar / bpm; }

    // Read through the field tables, as scenes are; throws DataError (a std::runtime_error) naming
    // `context`, the track and the field or step at fault.
    static void Describe(RecordBuilder<Song>& b);
    static Song FromJson(const nlohmann::json& j, const std::string& context);
    // The fields of one entry of "tracks" as the data writes it (its steps become the notes).
    static const std::vector<RecordField>& TrackFields();
};

// Renders a song as a seamless loop of exactly LoopSamples(): sound ringing past the end
// (releases, echoes) is folded back onto the start, so the loop joins without a click.
std::vector<float> RenderSong(const Song& song, int sampleRate = 44100);
std::vector<float> RenderMusic(const nlohmann::json& song, int sampleRate = 44100);

// "C4" is 60; throws DataError on anything other than a note name.
int NoteNameToMidi(const std::string& name);

}  // namespace qv
