/*
 * Offers the rest of the game one shared object with a call per sound, so callers need no clips or
 * sources of their own. Awake registers the object, Start applies the volumes and begins the main
 * music, and OnDestroy unregisters it.
 */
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
    // Null until a manager's Awake has run and again once it is destroyed, so callers test it
    // before use.
    static SoundManager* Instance() { return instance_.get(); }
    // Changing a scale does not touch a source by itself: it takes effect at the next
    // SetSoundONOFF or, for music, at the end of a fade.
    static float bgmVolumeScale;
    QV_STATIC(bgmVolumeScale);
    static float sfxVolumeScale;
    QV_STATIC(sfxVolumeScale);

    CompRef<AudioSource> BGMSource;
    QV_FIELD(BGMSource);
    CompRef<AudioSource> SFXSource;
    QV_FIELD(SFXSource);
    SoundRef mainBGM, ingameBGM;
    QV_FIELD(mainBGM);
    QV_FIELD(ingameBGM);
    SoundRef clickClip, errorClip, buyClip, successClip, playerDeathClip, boxOpenClip, menuChangeClip, launcherClip,
        barricadePassClip, rebornClip, tongueClip, flipCardClip, itemUseClip, motherMaggotClip, playerShootClip,
        explosionClip, eatMeatClip, rottenMaggotClip, syringeClip, laserClip, chargeClip, pickGoldClip, airSupportClip;
    QV_FIELD(clickClip);
    QV_FIELD(errorClip);
    QV_FIELD(buyClip);
    QV_FIELD(successClip);
    QV_FIELD(playerDeathClip);
    QV_FIELD(boxOpenClip);
    QV_FIELD(menuChangeClip);
    QV_FIELD(launcherClip);
    QV_FIELD(barricadePassClip);
    QV_FIELD(rebornClip);
    QV_FIELD(tongueClip);
    QV_FIELD(flipCardClip);
    QV_FIELD(itemUseClip);
    QV_FIELD(motherMaggotClip);
    QV_FIELD(playerShootClip);
        QV_FIELD(explosionClip);
        QV_FIELD(eatMeatClip);
        QV_FIELD(rottenMaggotClip);
        QV_FIELD(syringeClip);
        QV_FIELD(laserClip);
        QV_FIELD(chargeClip);
        QV_FIELD(pickGoldClip);
        QV_FIELD(airSupportClip);
    // boosterClip and resultClip are indexed by the caller's number, so their order matters; the
    // other four lists hold variants, one of which is drawn at random per call.
    std::vector<SoundRef> boosterClip, startClip, pistolClip, rocketStartClip, enemyAttackedClip, resultClip;
    QV_FIELD(boosterClip);
    QV_FIELD(startClip);
    QV_FIELD(pistolClip);
    QV_FIELD(rocketStartClip);
    QV_FIELD(enemyAttackedClip);
    QV_FIELD(resultClip);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Reapplies both volumes from the saved switches; call it after changing them. Music that is
    // off keeps running at volume 0, so switching it on does not restart the track.
    void SetSoundONOFF();
    QV_METHOD(SetSoundONOFF);
    // Sets the music (true) or effects source's volume directly, as the settings switches do.
    void SetSourceVolume(bool music, float volume);

    void ClickSound();
    QV_METHOD(ClickSound);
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

    // Cuts the current track without a fade; the new one starts after a short delay.
    void PlayMainBGM();
    QV_METHOD(PlayMainBGM);
    void PlayIngameBGM();
    QV_METHOD(PlayIngameBGM);
    // True fades over to the main music, false to the in-game music. A new call replaces a fade in
    // progress.
    void FadeOutAndPlayMusic(bool main);
    QV_METHOD(FadeOutAndPlayMusic);

private:
    // The scale applies to this one playback, on top of the source's volume.
    void Effect(const SoundRef& clip, float scale = 1);
    void RandomEffect(const std::vector<SoundRef>& clips);
    void PlayMusic(const SoundRef& clip);
    Routine FadeoutAndPlay(bool main);
    static CompRef<SoundManager> instance_;
    // The latest fade, kept so that the next one can stop it.
    RoutineHandle fade_;
};

}  // namespace qv
