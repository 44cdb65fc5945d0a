#pragma once
// A sound player on an object. Play, PlayDelayed and PlayOneShot go to the engine's AudioSystem.
// PlayDelayed counts GAME time, like a delayed call: a pause holds the sound back;
// PlayDelayedRealtime counts real time, so it also starts while the game is paused.
// Headless, a clip plays until its duration (SoundDurations, 1 s when unknown) has passed in
// real time, since sound does not stop for a game pause; a looping clip plays until Stop.
#include "platform/core/Object.h"
#include "platform/core/UnitFloat.h"

namespace qv {

class AudioSystem;

class AudioSource : public Component {
    QV_COMPONENT(AudioSource)
  public:
    SoundRef clip;
    QV_FIELD(clip);
    UnitFloat volume = 1.0f;
    QV_FIELD(volume);
    bool loop = false;
    QV_FIELD(loop);
    bool playOnAwake = false;  // plays each time the object becomes active
    QV_FIELD(playOnAwake);
    bool mute = false;         // plays at volume 0 (and records 0)
    QV_FIELD(mute);

    void Play();
    QV_METHOD(Play);
    void PlayDelayed(float seconds);
    QV_METHOD(PlayDelayed);
    void PlayDelayedRealtime(float seconds);
    QV_METHOD(PlayDelayedRealtime);
    // Plays another clip over whatever this source plays, at volume x volumeScale.
    void PlayOneShot(SoundRef oneShotClip, float volumeScale = 1.0f);
    QV_METHOD(PlayOneShot);
    void Stop();
    QV_METHOD(Stop);
    // True from Play (or PlayDelayed) until the clip ends or Stop.
    bool isPlaying() const;
    // Seconds into the clip now playing (0 when stopped).
    float time() const;
    // Volume as heard: 0 when muted.
    float effectiveVolume() const { return mute ? 0.0f : volume.value(); }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void StartNow();
    void Delay(float seconds, bool realTime);
    AudioSystem* audio() const;
    uint64_t channel_ = 0;
    bool playing_ = false;
    QV_STATE(playing_);
    double startReal_ = 0;
    float clipSeconds_ = 0;
    bool delayed_ = false;
    bool delayReal_ = false;
    double delayDue_ = 0;  // game time, or real time when delayReal_
    float lastVolume_ = -1;
    bool lastMute_ = false;
};

}  // namespace qv
