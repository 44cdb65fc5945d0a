#pragma once

#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/audio/Sequencer.h"
#include "platform/audio/Synth.h"

namespace qv {

class SoundDurations;

// Every effect clip and music loop of the game, read from one JSON file of presets.
// All data is checked when the bank is made; samples are rendered on first request and
// kept, so a headless run that never asks for samples never renders. Main thread only (but for the
// jobs of RenderJob).
class SoundBank {
  public:
    // Reads and checks the file; throws DataError (a std::runtime_error) naming the file, the clip, the
    // variant and the key of the first fault.
    explicit SoundBank(const std::string& path, int sampleRate = 44100);
    // The same from parsed JSON; `sourceName` stands for the file in messages.
    SoundBank(const nlohmann::json& data, const std::string& sourceName, int sampleRate = 44100);

    int SampleRate() const { return sampleRate_; }
    // Effect clips and music loops, each sorted by name.
    std::vector<std::string> ClipNames() const;
    std::vector<std::string> MusicNames() const;
    // True for an effect clip or a music loop of that name.
    bool Has(const std::string& name) const;
    bool IsMusic(const std::string& name) const;
    // Variants of an effect clip; 1 for a music loop; 0 for an unknown name.
    int VariantCount(const std::string& name) const;

    // Samples of an effect variant or of a music loop (variant 0), mono, at SampleRate().
    // Throws std::out_of_range for an unknown name or variant.
    const std::vector<float>& Samples(const std::string& name, int variant = 0);
    // The rendering of Samples(name, variant) as a job that holds its own copy of the preset, so it
    // may run on another thread while the bank is used. Throws std::out_of_range like Samples().
    std::function<std::vector<float>()> RenderJob(const std::string& name, int variant = 0) const;
    // Lets go of the rendered samples of a variant once the player keeps its own copy; a later
    // Samples() renders them again.
    void Release(const std::string& name, int variant = 0);
    // Length of what Samples() gives, known without rendering.
    double DurationSeconds(const std::string& name, int variant = 0) const;
    // Every clip's length under each name a sound may be played by: "clip" (variant 0) and "clip:v".
    void FillDurations(SoundDurations& out) const;

    // A sound's name as the game plays it: "clip:v" is variant v of clip, a plain "clip" is variant 0.
    // A suffix that is not a whole number is part of the name.
    struct VariantRef {
        std::string clip;
        int variant = 0;
    };
    static VariantRef SplitVariant(const std::string& name);

  private:
    struct Entry {
        bool music = false;
        std::vector<SynthParams> variants;
        Song song;
        std::vector<std::vector<float>> rendered;  // empty until first asked for
    };
    // Shared by the const and non-const callers; throws std::out_of_range.
    template <class Self>
    static auto& Find(Self& self, const std::string& name, int variant);
    void Load(const nlohmann::json& data, const std::string& sourceName);

    int sampleRate_;
    std::map<std::string, Entry> entries_;
};

}  // namespace qv
