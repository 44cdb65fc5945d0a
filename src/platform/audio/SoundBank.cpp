/*
 * Turns a JSON document of sound presets into a map from sound name to parsed preset, then renders
 * samples from those presets on demand. Both constructors end in Load, which checks and parses the
 * whole document before any lookup can happen. Effect clips and music loops share one map and so
 * one set of names, and a flag on each entry picks the synthesiser or the sequencer. Lookups by
 * name and variant go through Find, which does the bounds checks. Rendered samples stay in the
 * entry until Release empties them, while durations are worked out from the presets alone.
 */
#include "platform/audio/SoundBank.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/audio/SoundDurations.h"
#include "platform/core/Reflection.h"

namespace qv {

SoundBank::SoundBank(const std::string& path, int sampleRate) : sampleRate_(sampleRate) {
    std::ifstream in(path);
    if (!in) throw DataError(path + ": cannot open the sound presets");
    nlohmann::json data;
    try {
        data = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        throw DataError(path + ": not valid JSON: " + e.what());
    }
    // Called outside the try block, so only parse failures are reported as invalid JSON; faults in
    // the presets keep their own messages.
    Load(data, path);
}

SoundBank::SoundBank(const nlohmann::json& data, const std::string& sourceName, int sampleRate)
    : sampleRate_(sampleRate) {
    Load(data, sourceName);
}

void SoundBank::Load(const nlohmann::json& data, const std::string& sourceName) {
    if (sampleRate_ < 8000) throw DataError(sourceName + ": sample rate below 8000");
    if (!data.is_object()) throw DataError(sourceName + ": expected an object with \"clips\" and \"music\"");
    // A misspelt section name fails here instead of silently dropping its sounds. Either section
    // may be absent.
    for (const auto& [key, value] : data.items()) {
        if (key != "clips" && key != "music") {
            throw DataError(sourceName + ": unknown key '" + key + "' (expected \"clips\" and \"music\")");
        }
        if (!value.is_object()) throw DataError(sourceName + ": key '" + key + "': expected an object");
    }
    if (data.contains("clips")) {
        for (const auto& [name, variants] : data["clips"].items()) {
            const std::string clipContext = sourceName + ": clip '" + name + "'";
            if (!variants.is_array() || variants.empty()) {
                throw DataError(clipContext + ": expected a non-empty array of variants");
            }
            Entry entry;
            for (std::size_t v = 0; v < variants.size(); ++v) {
                entry.variants.push_back(
                    SynthParams::FromJson(variants[v], clipContext + " variant " + std::to_string(v)));
            }
            // One empty slot per variant. The slot count is also what VariantCount reports and
            // what Find checks against, so it must match the presets.
            entry.rendered.resize(entry.variants.size());
            entries_.emplace(name, std::move(entry));
        }
    }
    if (data.contains("music")) {
        for (const auto& [name, song] : data["music"].items()) {
            const std::string musicContext = sourceName + ": music \"" + name + "\"";
            // Clips are loaded first so that this sees all of them. Without it, emplace would keep
            // the clip and discard the song without a word.
            if (entries_.count(name) != 0) throw DataError(musicContext + ": the name is also a clip");
            Entry entry;
            entry.music = true;
            entry.song = Song::FromJson(song, musicContext);
            entry.rendered.resize(1);
            entries_.emplace(name, std::move(entry));
        }
    }
}

std::vector<std::string> SoundBank::ClipNames() const {
    std::vector<std::string> names;
    for (const auto& [name, entry] : entries_) {
        if (!entry.music) names.push_back(name);
    }
    return names;
}

std::vector<std::string> SoundBank::MusicNames() const {
    std::vector<std::string> names;
    for (const auto& [name, entry] : entries_) {
        if (entry.music) names.push_back(name);
    }
    return names;
}

bool SoundBank::Has(const std::string& name) const { return entries_.count(name) != 0; }

bool SoundBank::IsMusic(const std::string& name) const {
    auto it = entries_.find(name);
    return it != entries_.end() && it->second.music;
}

int SoundBank::VariantCount(const std::string& name) const {
    auto it = entries_.find(name);
    if (it == entries_.end()) return 0;
    return static_cast<int>(it->second.rendered.size());
}

// The constness of the bank carries over to the returned entry. The return type is deduced, so
// this definition has to stay above its callers.
template <class Self>
auto& SoundBank::Find(Self& self, const std::string& name, int variant) {
    auto it = self.entries_.find(name);
    if (it == self.entries_.end()) throw std::out_of_range("no sound named '" + name + "'");
    if (variant < 0 || variant >= static_cast<int>(it->second.rendered.size())) {
        throw std::out_of_range("sound '" + name + "' has no variant " + std::to_string(variant));
    }
    return it->second;
}

const std::vector<float>& SoundBank::Samples(const std::string& name, int variant) {
    Entry& entry = Find(*this, name, variant);
    auto& cached = entry.rendered[static_cast<std::size_t>(variant)];
    // An empty slot means not rendered yet. Slots are not resized after loading, so the returned
    // reference keeps its contents until Release is called for the same variant.
    if (cached.empty()) {
        cached = entry.music ? RenderSong(entry.song, sampleRate_)
                             : RenderSynth(entry.variants[static_cast<std::size_t>(variant)], sampleRate_);
    }
    return cached;
}

std::function<std::vector<float>()> SoundBank::RenderJob(const std::string& name, int variant) const {
    const Entry& entry = Find(*this, name, variant);
    const int rate = sampleRate_;
    // The captures are copies and leave out the bank itself. The result goes to whoever runs the
    // job and is not stored in the slot, so a later Samples() still renders.
    if (entry.music) return [song = entry.song, rate] { return RenderSong(song, rate); };
    return [params = entry.variants[static_cast<std::size_t>(variant)], rate] {
        return RenderSynth(params, rate);
    };
}

void SoundBank::Release(const std::string& name, int variant) {
    // Swapping with a temporary gives the memory back, where clear() would keep the capacity. The
    // slot itself remains, so the variant stays valid.
    std::vector<float>().swap(Find(*this, name, variant).rendered[static_cast<std::size_t>(variant)]);
}

double SoundBank::DurationSeconds(const std::string& name, int variant) const {
    const Entry& entry = Find(*this, name, variant);
    const std::size_t count =
        entry.music ? entry.song.LoopSamples(sampleRate_)
                    : SynthSampleCount(entry.variants[static_cast<std::size_t>(variant)], sampleRate_);
    return static_cast<double>(count) / sampleRate_;
}

void SoundBank::FillDurations(SoundDurations& out) const {
    for (const auto& [name, entry] : entries_) {
        const int variants = entry.music ? 1 : static_cast<int>(entry.variants.size());
        // A clip "hit" with two variants yields "hit", "hit:0" and "hit:1"; a music loop "theme"
        // yields "theme" and "theme:0".
        out.Set(name, static_cast<float>(DurationSeconds(name, 0)));
        for (int v = 0; v < variants; ++v)
            out.Set(name + ":" + std::to_string(v), static_cast<float>(DurationSeconds(name, v)));
    }
}

SoundBank::VariantRef SoundBank::SplitVariant(const std::string& name) {
    const std::size_t colon = name.rfind(':');
    // The length counted from the colon includes it, so at most three digits pass and v cannot
    // exceed 999. "hit:12" gives {"hit", 12}, while "hit:" and "hit:1234" stay whole with variant
    // 0. Whether the variant exists is not checked here; Find does that.
    if (colon == std::string::npos || colon + 1 == name.size() || name.size() - colon > 4) return {name, 0};
    int v = 0;
    for (std::size_t i = colon + 1; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return {name, 0};
        v = v * 10 + (name[i] - '0');
    }
    return {name.substr(0, colon), v};
}

}  // namespace qv
