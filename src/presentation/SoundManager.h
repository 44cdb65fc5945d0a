#pragma once
// Plays all music and sound effects: music on one source, effects on another. Switching either
// off sets its source's volume to 0. Music changes fade over real time, so they work in pauses.
#include <vector>

#include "platform/core/Engine.h"

namespace qv {

class AudioSource;

class SoundManager : public Component {
    QV_COMPONENT(SoundManager)
public:
    static SoundManager* Instance() { return instance_.get(); }
    static float bgmVolumeScale;
    static float sfxVolumeScale;

    CompRef<AudioSource> BGMSource;
    CompRef<AudioSource> SFXSource;
    SoundRef mainBGM, ingameBGM;
    SoundRef clickClip, errorClip, buyClip, successClip, playerDeathClip, boxOpenClip, menuChangeClip, launcherClip,
        barricadePassClip, rebornClip, tongueClip, flipCardClip, itemUseClip, motherMaggotClip, playerShootClip,
        explosionClip, eatMeatClip, rottenMaggotClip, syringeClip, laserClip, chargeClip, pickGoldClip, airSupportClip;
    std::vector<SoundRef> boosterClip, startClip, pistolClip, rocketStartClip, enemyAttackedClip, resultClip;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void SetSoundONOFF();
    // Sets the music (true) or effects source's volume directly, as the settings switches do.
    void SetSourceVolume(bool music, float volume);

    void ClickSound();
    void ErrorSound();
    void BuySound();
    void SuccessSound();
    void PlayerDeathSound();
    void BoosterSound(int boostNum);
    void BoxOpenSound();
    void MenuChangeSound();
    void StartSound();
    void PistolSound();
    void LauncherSound();
    void RocketStartSound();
    void BarricadePassSound();
    void EnemyAttackedSound();
    void RebornClipSound();
    void TongueSound();
    void FlipCardSound();
    void ItemUseSound();
    void MotherMaggotSound();
    void PlayerShootSound();
    void ExplosionSound();
    void EatMeatSound();
    void ResultSound(int number);
    void RottenMaggotSound();
    void SyringeSound();
    void LaserSound();
    void ChargeSound();
    void PickGoldSound();
    void AirSupportSound();

    void PlayMainBGM();
    void PlayIngameBGM();
    void FadeOutAndPlayMusic(bool main);

    static void Describe(TypeBuilder<SoundManager>& t);

private:
    void Effect(const SoundRef& clip, float scale = 1);
    void RandomEffect(const std::vector<SoundRef>& clips);
    void PlayMusic(const SoundRef& clip);
    Routine FadeoutAndPlay(bool main);
    static CompRef<SoundManager> instance_;
    RoutineHandle fade_;
};

}  // namespace qv
