/*
 * Keeps one sound manager alive across scene loads and routes every sound through a few helpers.
 * Named effects go through Effect or RandomEffect to the effects source; music goes through
 * PlayMusic, either directly or at the end of a fade. Volumes come from the two static scales and
 * the off switches in DataManager, and a missing source or empty effect clip simply stays silent.
 */
#include "presentation/SoundManager.h"

#include "persistence/DataManager.h"
#include "platform/audio/AudioSource.h"

namespace qv {

CompRef<SoundManager> SoundManager::instance_;
float SoundManager::bgmVolumeScale = 0.65f;
float SoundManager::sfxVolumeScale = 1.0f;

QV_DEFINE_FIELDS(SoundManager);

void SoundManager::Awake() {
    // A second manager, for example from a reloaded scene, removes itself, so the first one and
    // its music carry on.
    if (instance_ && instance_.get() != this) {
        engine().Destroy(gameObject());
        return;
    }
    instance_ = CompRef<SoundManager>(this);
    engine().DontDestroyOnLoad(gameObject());
}

void SoundManager::OnDestroy() {
    // A duplicate being destroyed must not clear the reference to the manager that stays.
    if (instance_.get() == this) instance_ = CompRef<SoundManager>();
}

void SoundManager::Start() {
    // Volumes are set before the music starts, so a player who switched it off does not hear it.
    SetSoundONOFF();
    PlayMainBGM();
}

void SoundManager::SetSoundONOFF() {
    // Without a DataManager both kinds of sound count as switched on.
    DataManager* p = DataManager::Instance();
    const bool bgmOff = p && p->bgmOff, sfxOff = p && p->sfxOff;
    SetSourceVolume(true, bgmOff ? 0.0f : bgmVolumeScale);
    SetSourceVolume(false, sfxOff ? 0.0f : sfxVolumeScale);
}

void SoundManager::SetSourceVolume(bool music, float volume) {
    if (AudioSource* s = music ? BGMSource.get() : SFXSource.get()) s->volume = volume;
}

void SoundManager::Effect(const SoundRef& clip, float scale) {
    if (AudioSource* s = SFXSource.get(); s && !clip.empty()) s->PlayOneShot(clip, scale);
}

void SoundManager::RandomEffect(const std::vector<SoundRef>& clips) {
    // An empty list has no index to draw, so it is left before the random call.
    if (clips.empty()) return;
    Effect(clips[static_cast<std::size_t>(engine().random().Range(0, static_cast<int>(clips.size())))]);
}

void SoundManager::ClickSound() { Effect(clickClip); }
void SoundManager::ErrorSound() { Effect(errorClip); }
void SoundManager::BuySound() { Effect(buyClip); }
void SoundManager::SuccessSound() { Effect(successClip); }
void SoundManager::PlayerDeathSound() { Effect(playerDeathClip); }
void SoundManager::BoosterSound(int boostNum) {
    // A number with no clip in the list plays nothing.
    if (boostNum >= 0 && boostNum < static_cast<int>(boosterClip.size())) Effect(boosterClip[static_cast<std::size_t>(boostNum)]);
}
void SoundManager::BoxOpenSound() { Effect(boxOpenClip); }
void SoundManager::MenuChangeSound() { Effect(menuChangeClip); }
void SoundManager::StartSound() { RandomEffect(startClip); }
void SoundManager::PistolSound() { RandomEffect(pistolClip); }
void SoundManager::LauncherSound() { Effect(launcherClip); }
void SoundManager::RocketStartSound() { RandomEffect(rocketStartClip); }
void SoundManager::BarricadePassSound() { Effect(barricadePassClip); }
void SoundManager::EnemyAttackedSound() { RandomEffect(enemyAttackedClip); }
void SoundManager::RebornClipSound() { Effect(rebornClip); }
void SoundManager::TongueSound() { Effect(tongueClip); }
void SoundManager::FlipCardSound() { Effect(flipCardClip); }
void SoundManager::ItemUseSound() { Effect(itemUseClip); }
void SoundManager::MotherMaggotSound() { Effect(motherMaggotClip); }
void SoundManager::PlayerShootSound() { Effect(playerShootClip); }
void SoundManager::ExplosionSound() { Effect(explosionClip); }
void SoundManager::EatMeatSound() { Effect(eatMeatClip); }
void SoundManager::ResultSound(int number) {
    if (number >= 0 && number < static_cast<int>(resultClip.size())) Effect(resultClip[static_cast<std::size_t>(number)]);
}
void SoundManager::RottenMaggotSound() { Effect(rottenMaggotClip); }
void SoundManager::SyringeSound() { Effect(syringeClip); }
void SoundManager::LaserSound() { Effect(laserClip); }
void SoundManager::ChargeSound() { Effect(chargeClip); }
// Played at 0.4 of the usual effect scale.
void SoundManager::PickGoldSound() { Effect(pickGoldClip, 0.4f); }
void SoundManager::AirSupportSound() { Effect(airSupportClip); }

void SoundManager::PlayMusic(const SoundRef& clip) {
    AudioSource* s = BGMSource.get();
    if (!s) return;
    s->clip = clip;
    s->Stop();
    // Real time: a music change while the game is paused still starts.
    s->PlayDelayedRealtime(1);
}

void SoundManager::PlayMainBGM() { PlayMusic(mainBGM); }
void SoundManager::PlayIngameBGM() { PlayMusic(ingameBGM); }

void SoundManager::FadeOutAndPlayMusic(bool main) {
    // A fade still running is stopped first; otherwise two would lower the volume together and
    // each would start its own track.
    StopCoroutine(fade_);
    fade_ = StartCoroutine(FadeoutAndPlay(main));
}

Routine SoundManager::FadeoutAndPlay(bool main) {
    // Falls by 0.5 per real second: from 0.65 to 0.01 takes about 1.3 s. Music that is switched
    // off is already at 0, so the loop is skipped.
    while (BGMSource && BGMSource->volume > 0.01f) {
        BGMSource->volume = BGMSource->volume - 0.5f * engine().time().unscaledDeltaTime;
        co_await NextFrame{};
    }
    if (AudioSource* s = BGMSource.get()) {
        // Stopped before the volume goes back up, or the old track would be heard again at full
        // level. The switch is read only now, so a change made during the fade counts.
        s->Stop();
        DataManager* p = DataManager::Instance();
        s->volume = (p && p->bgmOff) ? 0.0f : bgmVolumeScale;
    }
    if (main)
        PlayMainBGM();
    else
        PlayIngameBGM();
}

}  // namespace qv
