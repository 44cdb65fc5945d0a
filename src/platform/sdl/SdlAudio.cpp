/*
 * Turns the sound bank's float samples into mixer chunks and remembers which mixer channel carries
 * each source's sounds. Samples reach chunks_ by two routes: Prepare renders them on the calling
 * thread, while PrepareAhead starts jobs in ahead_ that Poll, or a Prepare that cannot wait,
 * collects. A looping or plain play whose job is unfinished is parked in waiting_ and started by
 * Poll, so Poll has to keep being called. Chunks live until the destructor, and a remembered
 * channel is checked against its chunk before it is touched, because the mixer hands channels out
 * again.
 */
#include "platform/sdl/SdlAudio.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/audio/SoundBank.h"
#include "platform/core/Log.h"
#include "platform/sdl/HelperThread.h"

namespace qv {

namespace {
constexpr int kRate = 44100;
constexpr int kMixerChannels = 32;
// Clamps before scaling to SDL_mixer's 0 to 128 range: 0.5 gives 64, and 1.7 gives 128.
int MixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

SdlAudio::SdlAudio(const std::filesystem::path& soundsJson, bool openDevice) {
    if (!soundsJson.empty() && std::filesystem::exists(soundsJson)) {
        try {
            // Loaded before the device is considered, so names and durations are known to a player
            // without sound too.
            bank_ = std::make_unique<SoundBank>(soundsJson.string(), kRate);
            bank_->FillDurations(durations());
        } catch (const std::exception& e) {
            Note(std::string("audio: sound bank not loaded: ") + e.what());
        }
    }
    if (!openDevice) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Note(std::string("audio: no audio device: ") + SDL_GetError());
        return;
    }
    // No format changes allowed: SDL converts to the device, so chunks can be built once as S16 stereo.
    if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        Note(std::string("audio: cannot open the mixer: ") + Mix_GetError());
        // Undoes the SDL_InitSubSystem above; open_ stays false, so the destructor will not do it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(kMixerChannels);
    open_ = true;
}

// Channels are halted first because they read the chunks' samples. Jobs still in ahead_ are waited
// for when that map is destroyed, which happens before bank_ goes, as members are destroyed in
// reverse order.
SdlAudio::~SdlAudio() {
    if (open_) {
        Mix_HaltChannel(-1);
        for (auto& [key, c] : chunks_) Mix_FreeChunk(c.first);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudio::Note(std::string line) {
    if (log_)
        log_->Write(std::move(line));
    else
        pending_.push_back(std::move(line));
}

void SdlAudio::SetLog(Log* log) {
    log_ = log;
    if (!log_) return;
    for (auto& line : pending_) log_->Write(std::move(line));
    pending_.clear();
}

int SdlAudio::playingCount() const { return open_ ? Mix_Playing(-1) : 0; }

// Each mono sample is written to both the left and right place, so n floats become 2n values or 4n
// bytes. A failed load is stored as a null chunk, which counts as made and is not tried again;
// Start answers it with -1.
void SdlAudio::MakeChunk(const std::pair<std::string, int>& key, const std::vector<float>& mono) {
    std::vector<Sint16> stereo(mono.size() * 2);
    for (std::size_t i = 0; i < mono.size(); ++i) {
        const auto s = static_cast<Sint16>(std::lround(std::clamp(mono[i], -1.0f, 1.0f) * 32767.0f));
        stereo[2 * i] = stereo[2 * i + 1] = s;
    }
    // The chunk points into the vector kept beside it; the vector is never resized again.
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(stereo.data()),
                                         static_cast<Uint32>(stereo.size() * sizeof(Sint16)));
    auto& slot = chunks_[key];
    slot.second = std::move(stereo);
    slot.first = chunk;
    if (chunk) chunk->abuf = reinterpret_cast<Uint8*>(slot.second.data());
}

// Makes every variant of the clip, even when the name asks for one, and leaves those already made
// alone.
void SdlAudio::Prepare(const std::string& name) {
    if (!open_ || !bank_) return;
    const std::string clip = bank_->Has(name) ? name : SoundBank::SplitVariant(name).clip;
    if (!bank_->Has(clip)) return;
    for (int v = 0; v < bank_->VariantCount(clip); ++v) {
        auto key = std::make_pair(clip, v);
        if (chunks_.count(key)) continue;
        if (auto it = ahead_.find(key); it != ahead_.end()) {  // being made: wait for it
            // get() blocks until the job ends and can be called only once, so the entry is erased
            // right after.
            MakeChunk(key, it->second.get());
            ahead_.erase(it);
            continue;
        }
        MakeChunk(key, bank_->Samples(clip, v));
        bank_->Release(clip, v);  // the chunk is the one copy now
    }
}

void SdlAudio::PrepareAhead(const std::string& name) {
    if (!kHelperThreads || !open_ || !bank_) return;  // made on first play instead
    const std::string clip = bank_->Has(name) ? name : SoundBank::SplitVariant(name).clip;
    if (!bank_->Has(clip)) return;
    for (int v = 0; v < bank_->VariantCount(clip); ++v) {
        auto key = std::make_pair(clip, v);
        if (chunks_.count(key) || ahead_.count(key)) continue;
        // The launch policy matters: a deferred job would never report ready to the zero wait in
        // Poll.
        ahead_[key] = std::async(std::launch::async, [job = bank_->RenderJob(clip, v)] {
            LowerThisThreadsPriority();
            return job();
        });
    }
}

void SdlAudio::Poll() {
    for (auto it = ahead_.begin(); it != ahead_.end();) {
        // A zero wait only asks for the state, so the frame is not held up by a long render.
        if (it->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++it;
            continue;
        }
        MakeChunk(it->first, it->second.get());
        it = ahead_.erase(it);
    }
    // Runs after the loop above, so a clip finished in this call also starts in it. The volume is
    // read from the source now, which lets changes made during the wait count.
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        auto chunk = chunks_.find(it->second.key);
        if (chunk == chunks_.end()) {
            ++it;
            continue;
        }
        Source& src = sources_[it->first];
        src.main = {Start(chunk->second.first, src.volume, it->second.loop), chunk->second.first, 1};
        it = waiting_.erase(it);
    }
}

bool SdlAudio::Resolve(const std::string& name, SoundBank::VariantRef& ref) {
    // Each text is noted once, since the same bad name may be played over and over.
    auto warn = [this](const std::string& what) {
        if (std::find(warned_.begin(), warned_.end(), what) != warned_.end()) return;
        warned_.push_back(what);
        Note("audio: " + what);
    };
    // "clip:v" plays variant v; a bank name that itself holds a colon wins over the split.
    ref = {name, 0};
    if (bank_ && !bank_->Has(name)) ref = SoundBank::SplitVariant(name);
    if (!bank_ || !bank_->Has(ref.clip)) {
        warn("no sound \"" + name + "\"");
        return false;
    }
    if (ref.variant >= bank_->VariantCount(ref.clip)) {
        warn("sound \"" + ref.clip + "\" has no variant " + std::to_string(ref.variant) +
             "; playing variant 0");
        ref.variant = 0;
    }
    return true;
}

Mix_Chunk* SdlAudio::ChunkFor(const std::string& name) {
    if (!open_) return nullptr;
    SoundBank::VariantRef ref;
    if (!Resolve(name, ref)) return nullptr;
    // Converts all variants of the clip, and waits if any of them is still being rendered ahead.
    Prepare(ref.clip);
    auto it = chunks_.find({ref.clip, ref.variant});
    return it == chunks_.end() ? nullptr : it->second.first;
}

int SdlAudio::Start(Mix_Chunk* chunk, float volume, bool loop) {
    if (!chunk) return -1;
    const int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    // Set after the start because the channel number is only known then; a reused channel would
    // otherwise keep its last volume.
    if (ch >= 0) Mix_Volume(ch, MixVolume(volume));
    return ch;
}

// The playing test comes with the chunk test because a finished channel still reports its last
// chunk.
bool SdlAudio::StillMine(const Playing& p) const {
    return p.mixerChannel >= 0 && Mix_Playing(p.mixerChannel) && Mix_GetChunk(p.mixerChannel) == p.chunk;
}

void SdlAudio::OutputOneShot(Channel ch, const std::string& clip, float volume) {
    Mix_Chunk* chunk = ChunkFor(clip);
    const int mixer = Start(chunk, volume, false);
    // Channel 0 has no source record, so its sound plays on without following later volume
    // changes.
    if (mixer < 0 || ch == 0) return;
    Source& src = sources_[ch];
    std::erase_if(src.shots, [this](const Playing& p) { return !StillMine(p); });
    // Stores the shot's share of the source's volume: 0.4 on a source at 0.8 gives 0.5, so
    // lowering the source to 0.6 brings the shot to 0.3. A silent source would divide by zero and
    // takes 1.
    src.shots.push_back({mixer, chunk, src.volume > 0 ? volume / src.volume : 1.0f});
}

void SdlAudio::OutputPlay(Channel ch, const std::string& clip, float volume, bool loop) {
    // Also cancels a play of this channel still in waiting_.
    OutputStop(ch);
    Source& src = sources_[ch];
    src.volume = volume;
    SoundBank::VariantRef ref;
    if (open_ && Resolve(clip, ref)) {
        auto key = std::make_pair(ref.clip, ref.variant);
        if (!chunks_.count(key) && ahead_.count(key)) {  // starts when its samples are ready
            waiting_[ch] = {key, loop};
            return;
        }
    }
    Mix_Chunk* chunk = ChunkFor(clip);
    // Without a chunk or a free mixer channel the number is -1, which StillMine rejects.
    src.main = {Start(chunk, volume, loop), chunk, 1};
}

void SdlAudio::OutputStop(Channel ch) {
    waiting_.erase(ch);
    auto it = sources_.find(ch);
    if (it == sources_.end()) return;
    // The mixer channel may since have been given to another sound; only stop our own.
    if (StillMine(it->second.main)) Mix_HaltChannel(it->second.main.mixerChannel);
    it->second.main = {};
    // One-shots outlive the stop, so the record stays while any are listed, and they still follow
    // the volume.
    if (it->second.shots.empty()) sources_.erase(it);
}

void SdlAudio::OutputSetVolume(Channel ch, float volume) {
    // Creates the record if there is none, so a later one-shot is measured against this volume.
    Source& src = sources_[ch];
    src.volume = volume;
    if (StillMine(src.main)) Mix_Volume(src.main.mixerChannel, MixVolume(volume));
    std::erase_if(src.shots, [this](const Playing& p) { return !StillMine(p); });
    for (const Playing& p : src.shots) Mix_Volume(p.mixerChannel, MixVolume(volume * p.scale));
}

}  // namespace qv
