#pragma once
// Runs one run: scroll speed, distance, health and its drain, evolution points and level, the
// puff and boosts, gate flags, run modifiers, the heads-up display, damage and the end of a run.
#include <array>
#include <vector>

#include "platform/core/Engine.h"

namespace qv {

class Text;
class Image;
class UITween;
class Animator;
class SpriteRenderer;
class ParticleSystem;
class Spawner;
class CardManager;
class ShopManager;
class BoxcardManager;

class GameManager : public Component {
    QV_COMPONENT(GameManager)
public:
    static bool gameStart;
    static float playerMoveSpeed;
    static bool notFirstGameConnect;
    static bool unlockPanelOpen;

    // Speed and distance
    float moveSpeed = 8;
    float boosterSpeed = 50;
    float distance = 0;
    // Health
    float basicMaxHealth = 300;
    float maxHealth = 0;
    float currentHealth = 0;
    float basicHealthDecreaseAmount = 1;
    float currentHealthDecreaseAmount = 0;
    float healthDecreaseAmountIncreaseSpeed = 0.005f;
    float decreaseHpDownSpeed = 0;
    float multipleDecreaseHpDownSpeed = 1;
    float basicDefensePoint = 10;
    float defensePoint = 0;
    float multipleDefencePoint = 1;
    float syringeDefencePoint = 0;
    int reviveNumber = 0;
    bool invincibleState = false;
    bool gameOver = false;
    // Evolution points and level
    int level = 0;
    float initExp = 10;
    float currentExp = 0;
    int tempChoiceCardNumber = 0;
    // Puff and boost
    bool puffState = false;
    bool boostState = false;
    bool motherMaggotSummonState = false;
    float puffTime = 5;
    int maxPuffNumber = 1;
    float puffChargeTime = 20;
    int currentPuffNumber = 0;
    float currentPuffChargeTime = 0;
    float increasePuffScale = 0;
    float increasePuffTime = 0;
    float startFurtherDistance = 0;
    float sumOfStartBoostDistance = 0;
    // Gates
    std::vector<float> nextGateDistance;
    int gateMaxLevel = 5;
    int tempGateLevel = 0;
    TemplateRef levelFlag;
    // Run modifiers
    float increaseAdditionalHp = 0;
    float increaseAdditionalExp = 0;
    float multipleIncreaseAdditionalHp = 0;
    float multipleIncreaseAdditionalExp = 0;
    float multipleIncreaseGoldDropRate = 0;
    float increaseGetGoldAmount = 0;
    float sumOfGetGoldAmount = 0;
    float consumableStartFurtherDistance = 0;
    float consumableIncreaseGetGoldAmount = 0;
    float consumableEternityIncreaseHp = 0;
    int consumableMaxPuffIncrease = 0;
    float consumableBonusLifeRecoverAmout = 0;
    bool activateVoodoo = false;
    float enemyDamageRate = 0.005f;
    float maxY = 1;
    float minY = -2.8f;
    // End of run and ads
    int getBoxNumber = 0;
    bool alreadyShowAds = false;
    float timer = 0;
    bool cantOpenSetting = false;

    // Consumable items of the run
    std::vector<ObjRef> consumableItemImage;
    std::vector<bool> consumableItemActivate = std::vector<bool>(5, false);
    std::vector<CompRef<Text>> consumableItemText;
    ObjRef consumableItemTextSet;

    // Camera shake and effects
    float shakeDuration = 0.2f;
    float shakeAmount = 0.7f;
    float decreaseFactor = 1;
    Vec3 originalPos{};
    bool isShaking = false;
    bool isColorChanged = false;
    std::vector<TemplateRef> explosionEffect;
    CompRef<ParticleSystem> bleedEffect;
    CompRef<ParticleSystem> reviveEffect;
    ObjRef boosterEffect;
    ObjRef puff;
    CompRef<Animator> hatAnimator;
    ObjRef shadowSprite, bodySprite, deadSprite;
    CompRef<SpriteRenderer> bodySpriteR;
    ObjRef playerSkills, playerSkillSet;
    ObjRef confettiParticle;

    // Screen elements
    CompRef<Image> healthBar;
    CompRef<Text> healthText;
    CompRef<Image> expBar;
    CompRef<Text> goldText;
    CompRef<Text> distanceText;
    CompRef<Image> puffGuageImage;
    CompRef<Text> puffNumberText;
    CompRef<Animator> puffButtonAnimator;  // bool "ready" while a charge waits
    ObjRef rankButton;
    CompRef<Animator> gameStartAnim;
    CompRef<UITween> shopTween;
    ObjRef gameTitlePanel;
    ObjRef gameTitleText;
    ObjRef resultPanel, foundBoxPanel, x2goldButton, x2goldLine;
    CompRef<Text> result_currentDistance, result_bestRecordText, result_nextLevelDistance,
        result_equippedmentUnlockText, result_GoldText;
    ObjRef settingPanel, giveUpButtonGB;
    CompRef<Image> bgmImage, sfxImage;
    std::vector<SpriteRef> musicOnOFFSprite;
    ObjRef quitPanel;
    ObjRef reviewPanel;
    CompRef<Text> reviewExplanationText, yesReviewText, noReviewText;
    ObjRef unlockPanel;
    CompRef<Text> unlockText;
    ObjRef adsErrorPanel;
    CompRef<Text> adsErrorText;

    // Links
    ObjRef player;
    CompRef<ShopManager> shopManager;
    CompRef<BoxcardManager> boxcardManager;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Heads-up display
    void SetHealthText();
    void SetGoldText();
    void SetDistanceText();
    void SetExp();
    void SetPuffNumberText();
    void SetConsumableItemText();
    float CalculateNeedExp() const;

    // Run start
    void CloseTitlePanel();
    void ClickGameStartButton();
    void ApplyConsumableItem();
    void GameStartAnimationActivate();
    void ApplyHatCardAbility();
    void ActivateStartTrigger();

    // Puff and boosts
    void ClickPuffButton();
    void CheckStartBoostOn();
    void MotherMaggotBoostStart();
    void MotherMaggotBoostEnd();
    void PlayMotherMaggotSound();

    // Damage and the end of a run
    void TakeDamage(float damage);
    void ActiveExplosionEffect(Vec3 position, int explosionNum);
    void ActiveBleedEffect(Vec3 position);
    void GameOver();
    void ShowResult();
    void SetResultText();
    void YesSeeAdsAndOpenBox();
    void YesSeeAdsAndOpenBoxCallback();
    void NoOpenBoxAndShowResultPanel();
    void X2GoldButtonClick();
    void X2GoldButtonClickCallBack();
    void RestartGame();
    void DeadMotion();
    void ReviveMotion();
    bool resultUnlockShown() const { return resultUnlockShown_; }

    // Menus and panels
    void ClickSettingButton();
    void ClickResumeButton();
    void ClickGiveUpButton();
    void ChangeSoundState(bool bgm);
    void YesQuitGame();
    void CloseQuitPanel();
    void PostRank();
    void OpenUnlockPanel();
    void CloseUnlockPanel();
    void SetUnlockText();
    void OpenAdsErrorPanel();
    void CloseAdsErrorPanel();
    void SetAdsErrorText();
    void YesReview();
    void NoReview();
    void OpenReviewPanel() {}
    void SetSoundButton();

    Spawner* spawner() const { return spawner_.get(); }
    CardManager* cardManager() const { return cardManager_.get(); }

    static void Describe(TypeBuilder<GameManager>& t);

private:
    Routine HealthDownAmountIncrease();
    Routine HealthDown();
    Routine IncreaseDistance();
    Routine ChargingPuff();
    Routine ActivePuffState();
    Routine StartBoostState(float destDistance);
    Routine CheckRemainTempChoiceCardNumber();
    Routine FadeTitlePanel();
    Routine TriggerAnimationConsumableItemInStart();
    Routine Revive();
    Routine ShakeCamera();
    Routine DamagedColorAnimation();
    Routine ZoomInPlayerWhenDead();
    void PlayResultSound();
    void ShowBoostLook(bool withShell);
    void EndBoostLook();
    bool cardPanelShowing() const;

    bool resultUnlockShown_ = false;
    CompRef<Spawner> spawner_;
    CompRef<CardManager> cardManager_;
};

}  // namespace qv
