#pragma once
// The audio sources' sounds played through SDL_mixer. Clips come from the sound bank, rendered on
// first use and converted once to 16-bit stereo chunks; "clip:v" plays variant v of a clip. Every
// AudioSource channel maps to the mixer channel now playing its sound. Without a device it stays a recording
// headless player.
#include <SDL_mixer.h>

#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundBank.h"

namespace qv {

class Log;

class SdlAudio : public AudioSystem {
  public:
    // Reads the bank at soundsJson (when present) and opens the mixer when asked; a failure is
    // noted and the system stays silent.
    SdlAudio(const std::filesystem::path& soundsJson, bool openDevice);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool deviceOpen() const { return open_; }
    // Where notes go; those made before a log was given are written to it then.
    void SetLog(Log* log);
    SoundBank* bank() const { return bank_.get(); }
    // Number of mixer channels playing now.
    int playingCount() const;
    // Converts a clip's samples, every variant, ahead of its first play (start-up warm-up).
    void Prepare(const std::string& clip);
    // The same on helper threads, so start-up does not wait for long music loops. A clip played
    // before its samples are ready starts once they are (see Poll); a stop before that cancels it.
    void PrepareAhead(const std::string& clip);
    // Takes in the samples rendered ahead and starts the plays that waited for them; once a frame.
    void Poll();
    // True while a clip's samples are still being rendered ahead.
    bool rendering() const { return !ahead_.empty(); }

  protected:
    void OutputOneShot(Channel ch, const std::string& clip, float volume) override;
    void OutputPlay(Channel ch, const std::string& clip, float volume, bool loop) override;
    void OutputStop(Channel ch) override;
    void OutputSetVolume(Channel ch, float volume) override;

  private:
    struct Playing {
        int mixerChannel = -1;
        Mix_Chunk* chunk = nullptr;
        float scale = 1;  // one-shots: share of the source's volume
    };
    // A source's sounds: its clip, and one-shots that follow its volume and play to their end.
    struct Source {
        float volume = 1;
        Playing main;
        std::vector<Playing> shots;
    };
    // The chunk of "clip" (variant 0) or "clip:v"; null with a note when there is none.
    Mix_Chunk* ChunkFor(const std::string& name);
    // The bank's name and variant for a sound's name, with a note for an unknown one.
    bool Resolve(const std::string& name, SoundBank::VariantRef& ref);
    void MakeChunk(const std::pair<std::string, int>& key, const std::vector<float>& mono);
    int Start(Mix_Chunk* chunk, float volume, bool loop);
    bool StillMine(const Playing& p) const;

    void Note(std::string line);
    Log* log_ = nullptr;
    std::vector<std::string> pending_;
    std::unique_ptr<SoundBank> bank_;
    bool open_ = false;
    std::map<std::pair<std::string, int>, std::pair<Mix_Chunk*, std::vector<Sint16>>> chunks_;
    std::map<Channel, Source> sources_;
    std::map<std::pair<std::string, int>, std::future<std::vector<float>>> ahead_;
    struct WaitingPlay {
        std::pair<std::string, int> key;
        bool loop = false;
    };
    std::map<Channel, WaitingPlay> waiting_;
    std::vector<std::string> warned_;
};

}  // namespace qv
