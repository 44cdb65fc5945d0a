/*
 * Holds the state of a run and the actions on it: public fields carry the numbers and the screen
 * links, public methods are the entry points, and private methods returning Routine cover work
 * such as the drain, the boost and the revival. Control comes in through the four overrides of
 * Component and through the public methods. A field is a plain value, so writing it runs no code,
 * and display methods such as SetHealthText are separate calls. Statics belong to the class and
 * not to one component, which lets flags pass from one scene load to the next. QV_ macros repeat a
 * member's name, so a rename has to change both lines.
 */
#pragma once
// Runs one run: scroll speed, distance, health and its drain, evolution points and level, the
// puff and boosts, gate flags, run modifiers, the heads-up display, damage and the end of a run.
#include <array>
#include <vector>

#include "platform/core/Engine.h"

namespace qv {

// Names are enough here because the header uses these types through CompRef or as plain pointers.
// Code that calls a member on one of them has to include its full declaration first.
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

// Most of the state is public, so a change to the meaning of a field can reach code outside the
// class. The trailing underscore marks the members that are meant for the class itself, though
// languagePanelPaused_ carries it while standing in the public part.
class GameManager : public Component {
    QV_COMPONENT(GameManager)
  public:
    // These statics are not reset by building a new GameManager. Code that needs a fresh value
    // after a scene load has to assign it.
    static bool gameStart;
    QV_STATIC(gameStart);
    static float playerMoveSpeed;
    QV_STATIC(playerMoveSpeed);
    static bool notFirstGameConnect;
    QV_STATIC(notFirstGameConnect);
    static bool unlockPanelOpen;
    QV_STATIC(unlockPanelOpen);

    // Speed and distance
    float moveSpeed = 8;
    // The range includes zero and negative speeds, so code that divides by a speed or takes its
    // sign for granted must allow for both.
    QV_FIELD(moveSpeed, qv::InRange(-1000, 1000));
    float boosterSpeed = 50;
    QV_FIELD(boosterSpeed, qv::InRange(-1000, 1000));
    float distance = 0;
    QV_FIELD(distance);
    // Health
    float basicMaxHealth = 300;
    QV_FIELD(basicMaxHealth);
    // Starts at 0 while basicMaxHealth starts at 300, and nothing links the two: changing the
    // basic value later does not move this one. A health fraction taken before this is filled
    // would divide by zero.
    float maxHealth = 0;
    QV_FIELD(maxHealth);
    float currentHealth = 0;
    QV_FIELD(currentHealth);
    float basicHealthDecreaseAmount = 1;
    QV_FIELD(basicHealthDecreaseAmount);
    // The working rate, kept apart from basicHealthDecreaseAmount so that it can change during a
    // run without losing the starting value. It begins at 0, not at the basic 1, so it has to be
    // set before it can stand for a drain.
    float currentHealthDecreaseAmount = 0;
    QV_STATE(currentHealthDecreaseAmount);
    float healthDecreaseAmountIncreaseSpeed = 0.005f;
    QV_FIELD(healthDecreaseAmountIncreaseSpeed);
    float decreaseHpDownSpeed = 0;
    QV_FIELD(decreaseHpDownSpeed);
    // Starts at 1, which leaves a product unchanged, as does multipleDefencePoint. The
    // multipleIncrease fields further down start at 0 instead, so one reset value cannot serve
    // both groups.
    float multipleDecreaseHpDownSpeed = 1;
    QV_FIELD(multipleDecreaseHpDownSpeed);
    float basicDefensePoint = 10;
    QV_FIELD(basicDefensePoint);
    float defensePoint = 0;
    QV_FIELD(defensePoint);
    float multipleDefencePoint = 1;
    QV_FIELD(multipleDefencePoint);
    float syringeDefencePoint = 0;
    QV_FIELD(syringeDefencePoint);
    int reviveNumber = 0;
    QV_FIELD(reviveNumber);
    bool invincibleState = false;
    QV_FIELD(invincibleState);
    bool gameOver = false;
    QV_FIELD(gameOver);
    // Evolution points and level
    int level = 0;
    QV_STATE(level);
    float initExp = 10;
    QV_FIELD(initExp);
    float currentExp = 0;
    QV_FIELD(currentExp);
    int tempChoiceCardNumber = 0;
    QV_FIELD(tempChoiceCardNumber);
    // Puff and boost
    bool puffState = false;
    QV_FIELD(puffState);
    bool boostState = false;
    QV_FIELD(boostState);
    bool motherMaggotSummonState = false;
    QV_FIELD(motherMaggotSummonState);
    float puffTime = 5;
    QV_FIELD(puffTime);
    int maxPuffNumber = 1;
    QV_FIELD(maxPuffNumber);
    float puffChargeTime = 20;
    QV_FIELD(puffChargeTime);
    // A new component has room for one charge (maxPuffNumber 1) but holds none. Raising
    // maxPuffNumber alone adds room and leaves this count as it was.
    int currentPuffNumber = 0;
    QV_FIELD(currentPuffNumber);
    float currentPuffChargeTime = 0;
    QV_FIELD(currentPuffChargeTime);
    float increasePuffScale = 0;
    QV_FIELD(increasePuffScale);
    float increasePuffTime = 0;
    QV_FIELD(increasePuffTime);
    float startFurtherDistance = 0;
    QV_FIELD(startFurtherDistance);
    // A stored number, not a live total: changing startFurtherDistance or
    // consumableStartFurtherDistance after it has been worked out does not alter it.
    float sumOfStartBoostDistance = 0;
    QV_STATE(sumOfStartBoostDistance);
    // Gates
    std::vector<float> nextGateDistance;
    // The list is empty until it is filled, and its length is independent of gateMaxLevel, which
    // is 5 by default. An index into it has to be checked against its own size.
    QV_FIELD(nextGateDistance);
    int gateMaxLevel = 5;
    QV_FIELD(gateMaxLevel);
    int tempGateLevel = 0;
    QV_STATE(tempGateLevel);
    TemplateRef levelFlag;
    QV_FIELD(levelFlag);
    // Run modifiers
    float increaseAdditionalHp = 0;
    QV_FIELD(increaseAdditionalHp);
    float increaseAdditionalExp = 0;
    QV_FIELD(increaseAdditionalExp);
    // Zero means no extra here, so these increases can be added to without first setting a base.
    // They are kept separate from the increaseAdditional fields above, which also start at 0.
    float multipleIncreaseAdditionalHp = 0;
    QV_FIELD(multipleIncreaseAdditionalHp);
    float multipleIncreaseAdditionalExp = 0;
    QV_FIELD(multipleIncreaseAdditionalExp);
    float multipleIncreaseGoldDropRate = 0;
    QV_FIELD(multipleIncreaseGoldDropRate);
    float increaseGetGoldAmount = 0;
    QV_FIELD(increaseGetGoldAmount);
    float sumOfGetGoldAmount = 0;
    QV_FIELD(sumOfGetGoldAmount);
    float consumableStartFurtherDistance = 0;
    QV_FIELD(consumableStartFurtherDistance);
    float consumableIncreaseGetGoldAmount = 0;
    QV_FIELD(consumableIncreaseGetGoldAmount);
    float consumableEternityIncreaseHp = 0;
    QV_FIELD(consumableEternityIncreaseHp);
    int consumableMaxPuffIncrease = 0;
    QV_FIELD(consumableMaxPuffIncrease);
    float consumableBonusLifeRecoverAmout = 0;
    QV_FIELD(consumableBonusLifeRecoverAmout);
    bool activateVoodoo = false;
    QV_FIELD(activateVoodoo);
    float enemyDamageRate = 0.005f;
    QV_FIELD(enemyDamageRate);
    // The band from minY to maxY is not centred on zero: with the defaults it is 3.8 high and its
    // middle lies at -0.9. Code that mirrors a height by changing its sign would leave the band,
    // for example from -2.8 to 2.8.
    float maxY = 1;
    QV_FIELD(maxY);
    float minY = -2.8f;
    QV_FIELD(minY);
    // End of run and ads
    int getBoxNumber = 0;
    QV_FIELD(getBoxNumber);
    bool alreadyShowAds = false;
    QV_FIELD(alreadyShowAds);
    float timer = 0;
    QV_STATE(timer);
    bool cantOpenSetting = false;
    QV_STATE(cantOpenSetting);

    // Consumable items of the run
    std::vector<ObjRef> consumableItemImage;
    QV_FIELD(consumableItemImage);
    // Built with five false entries, so indexes 0 to 4 are valid from the start, while
    // consumableItemImage and consumableItemText begin empty and need their own size checks. The
    // elements of a vector of bool are packed bits, so a bool reference cannot be bound to one.
    std::vector<bool> consumableItemActivate = std::vector<bool>(5, false);
    QV_FIELD(consumableItemActivate);
    std::vector<CompRef<Text>> consumableItemText;
    QV_FIELD(consumableItemText);
    ObjRef consumableItemTextSet;
    QV_FIELD(consumableItemTextSet);

    // Camera shake and effects
    float shakeDuration = 0.2f;
    QV_FIELD(shakeDuration);
    float shakeAmount = 0.7f;
    QV_FIELD(shakeAmount);
    float decreaseFactor = 1;
    QV_FIELD(decreaseFactor);
    // The braces give it a default value, so it holds no real position until one is stored.
    // Storing it while a shake is under way would record a displaced position.
    Vec3 originalPos{};
    QV_STATE(originalPos);
    // Shaking and the colour change have separate flags, as they have separate routines, so one
    // can be in progress without the other.
    bool isShaking = false;
    QV_STATE(isShaking);
    bool isColorChanged = false;
    QV_STATE(isColorChanged);
    // Holds templates, not objects in the scene, and starts empty, so a number used to choose one
    // must be checked against the size.
    std::vector<TemplateRef> explosionEffect;
    QV_FIELD(explosionEffect);
    CompRef<ParticleSystem> bleedEffect;
    QV_FIELD(bleedEffect);
    CompRef<ParticleSystem> reviveEffect;
    QV_FIELD(reviveEffect);
    ObjRef boosterEffect;
    QV_FIELD(boosterEffect);
    ObjRef puff;
    QV_FIELD(puff);
    CompRef<Animator> hatAnimator;
    QV_FIELD(hatAnimator);
    ObjRef shadowSprite, bodySprite, deadSprite;
    QV_FIELD(shadowSprite);
    QV_FIELD(bodySprite);
    QV_FIELD(deadSprite);
    // A reference of its own beside bodySprite: pointing bodySprite at another object does not
    // update it, so the two have to be kept in step.
    CompRef<SpriteRenderer> bodySpriteR;
    QV_STATE(bodySpriteR);
    ObjRef playerSkills, playerSkillSet;
    QV_FIELD(playerSkills);
    QV_FIELD(playerSkillSet);
    ObjRef confettiParticle;
    QV_FIELD(confettiParticle);

    // Screen elements
    CompRef<Image> healthBar;
    QV_FIELD(healthBar);
    CompRef<Text> healthText;
    QV_FIELD(healthText);
    CompRef<Image> expBar;
    QV_FIELD(expBar);
    CompRef<Text> goldText;
    QV_FIELD(goldText);
    CompRef<Text> distanceText;
    QV_FIELD(distanceText);
    CompRef<Image> puffGuageImage;
    QV_FIELD(puffGuageImage);
    CompRef<Text> puffNumberText;
    QV_FIELD(puffNumberText);
    CompRef<Animator> puffButtonAnimator;  // bool "ready" while a charge waits
    QV_FIELD(puffButtonAnimator);
    ObjRef rankButton;
    QV_FIELD(rankButton);
    CompRef<Animator> gameStartAnim;
    QV_FIELD(gameStartAnim);
    CompRef<UITween> shopTween;
    QV_FIELD(shopTween);
    ObjRef gameTitlePanel;
    QV_FIELD(gameTitlePanel);
    ObjRef gameTitleText;
    QV_FIELD(gameTitleText);
    ObjRef resultPanel, foundBoxPanel, x2goldButton, x2goldLine;
    QV_FIELD(resultPanel);
    QV_FIELD(foundBoxPanel);
    QV_FIELD(x2goldButton);
    QV_FIELD(x2goldLine);
    // One declaration covers five references, but each has its own QV_FIELD line below. A sixth
    // text needs both an entry here and a line there.
    CompRef<Text> result_currentDistance, result_bestRecordText, result_nextLevelDistance,
        result_equippedmentUnlockText, result_GoldText;
    QV_FIELD(result_currentDistance);
    QV_FIELD(result_bestRecordText);
    QV_FIELD(result_nextLevelDistance);
    QV_FIELD(result_equippedmentUnlockText);
    QV_FIELD(result_GoldText);
    ObjRef settingPanel, giveUpButtonGB;
    QV_FIELD(settingPanel);
    QV_FIELD(giveUpButtonGB);
    CompRef<Image> bgmImage, sfxImage;
    QV_FIELD(bgmImage);
    QV_FIELD(sfxImage);
    std::vector<SpriteRef> musicOnOFFSprite;
    QV_FIELD(musicOnOFFSprite);
    ObjRef quitPanel;
    QV_FIELD(quitPanel);
    ObjRef reviewPanel;
    QV_FIELD(reviewPanel);
    CompRef<Text> reviewExplanationText, yesReviewText, noReviewText;
    QV_FIELD(reviewExplanationText);
    QV_FIELD(yesReviewText);
    QV_FIELD(noReviewText);
    ObjRef unlockPanel;
    QV_FIELD(unlockPanel);
    CompRef<Text> unlockText;
    QV_FIELD(unlockText);
    ObjRef adsErrorPanel;
    QV_FIELD(adsErrorPanel);
    CompRef<Text> adsErrorText;
    QV_FIELD(adsErrorText);
    // The settings panel's language row: one button per language index, the chosen one drawn
    // with picture 1 of languageButtonSprite (0 the others). Shown in the lobby only.
    ObjRef languageRow;
    QV_FIELD(languageRow);
    // The globe of the first run's tutorial (settings and the back key are shut until it is over)
    // and its four languages.
    ObjRef tutorialLanguageButton;
    QV_FIELD(tutorialLanguageButton);
    ObjRef tutorialLanguagePanel;
    QV_FIELD(tutorialLanguagePanel);
    std::vector<CompRef<Image>> languageButtonImage;
    QV_FIELD(languageButtonImage);
    // Needs at least two pictures, since indexes 0 and 1 are both used. With language 2 chosen,
    // button 2 takes picture 1 and the other buttons take picture 0.
    std::vector<SpriteRef> languageButtonSprite;
    QV_FIELD(languageButtonSprite);
    // The review question: asked at the lobby after a run that beat the best record, from the
    // reviewAfterRuns-th run on, once a sitting at most, and never again once answered.
    int reviewAfterRuns = 3;
    QV_FIELD(reviewAfterRuns);
    // Records that a question is waiting, while reviewAskedThisSitting records that one has been
    // put. Both are needed: a second record run in the same sitting may meet the first condition
    // but must still be stopped by the other.
    static bool reviewPanelDue;
    QV_STATIC(reviewPanelDue);
    static bool reviewAskedThisSitting;
    QV_STATIC(reviewAskedThisSitting);
    // The game scene reloads in a new language with the settings panel open again.
    static bool reopenSettingPanel;
    // Static because the request has to outlive the component of the scene being replaced; an
    // instance field would start again at its default in the new one.
    QV_STATIC(reopenSettingPanel);
    // Closing has to consult this before it resumes time, because opening the panel outside a run
    // takes no pause. Without it, closing could release a pause held for something else.
    bool languagePanelPaused_ = false;  // the tutorial's language panel holds a pause
    QV_STATE(languagePanelPaused_);

    // Links
    ObjRef player;
    QV_FIELD(player);
    CompRef<ShopManager> shopManager;
    QV_FIELD(shopManager);
    CompRef<BoxcardManager> boxcardManager;
    QV_FIELD(boxcardManager);

    // The override keyword makes the compiler reject a signature that no longer matches Component,
    // where a plain declaration would silently become a new method.
    void Awake() override;
    void Start() override;
    void Update() override;
    // One method serves both directions: paused is true on going to the background and false on
    // coming back.
    void OnApplicationPause(bool paused) override;

    // Heads-up display
    void SetHealthText();
    QV_METHOD(SetHealthText);
    void SetGoldText();
    QV_METHOD(SetGoldText);
    void SetDistanceText();
    QV_METHOD(SetDistanceText);
    void SetExp();
    QV_METHOD(SetExp);
    void SetPuffNumberText();
    QV_METHOD(SetPuffNumberText);
    void SetConsumableItemText();
    QV_METHOD(SetConsumableItemText);
    // Const, so asking for the amount cannot change level, currentExp or another ordinary field,
    // and it can be repeated freely when refreshing the bar.
    float CalculateNeedExp() const;
    QV_METHOD(CalculateNeedExp);

    // Run start
    void CloseTitlePanel();
    QV_METHOD(CloseTitlePanel);
    void ClickGameStartButton();
    QV_METHOD(ClickGameStartButton);
    // Has no QV_METHOD line, unlike its neighbours, so it is not listed by name and is reached
    // through ordinary C++ calls.
    void ApplyConsumableItem();
    void GameStartAnimationActivate();
    QV_METHOD(GameStartAnimationActivate);
    void ApplyHatCardAbility();
    QV_METHOD(ApplyHatCardAbility);
    void ActivateStartTrigger();
    QV_METHOD(ActivateStartTrigger);

    // Puff and boosts
    void ClickPuffButton();
    QV_METHOD(ClickPuffButton);
    void CheckStartBoostOn();
    QV_METHOD(CheckStartBoostOn);
    void MotherMaggotBoostStart();
    QV_METHOD(MotherMaggotBoostStart);
    void MotherMaggotBoostEnd();
    QV_METHOD(MotherMaggotBoostEnd);
    void PlayMotherMaggotSound();
    QV_METHOD(PlayMotherMaggotSound);

    // Damage and the end of a run
    void TakeDamage(float damage);
    QV_METHOD(TakeDamage);
    void ActiveExplosionEffect(Vec3 position, int explosionNum);
    void ActiveBleedEffect(Vec3 position);
    void GameOver();
    QV_METHOD(GameOver);
    void ShowResult();
    QV_METHOD(ShowResult);
    void SetResultText();
    QV_METHOD(SetResultText);
    void YesSeeAdsAndOpenBox();
    QV_METHOD(YesSeeAdsAndOpenBox);
    void YesSeeAdsAndOpenBoxCallback();
    QV_METHOD(YesSeeAdsAndOpenBoxCallback);
    void NoOpenBoxAndShowResultPanel();
    QV_METHOD(NoOpenBoxAndShowResultPanel);
    void X2GoldButtonClick();
    QV_METHOD(X2GoldButtonClick);
    void X2GoldButtonClickCallBack();
    QV_METHOD(X2GoldButtonClickCallBack);
    void RestartGame();
    QV_METHOD(RestartGame);
    void DeadMotion();
    void ReviveMotion();
    // The flag behind it is private and has no setter, so other code can read it but cannot change
    // it.
    bool resultUnlockShown() const { return resultUnlockShown_; }

    // Menus and panels
    void ClickSettingButton();
    QV_METHOD(ClickSettingButton);
    void ClickResumeButton();
    QV_METHOD(ClickResumeButton);
    void ClickGiveUpButton();
    QV_METHOD(ClickGiveUpButton);
    // The argument says which sound is meant, true for bgm and false for the other, and not
    // whether it should be on.
    void ChangeSoundState(bool bgm);
    QV_METHOD(ChangeSoundState);
    void YesQuitGame();
    QV_METHOD(YesQuitGame);
    void CloseQuitPanel();
    QV_METHOD(CloseQuitPanel);
    void PostRank();
    QV_METHOD(PostRank);
    void OpenUnlockPanel();
    QV_METHOD(OpenUnlockPanel);
    void CloseUnlockPanel();
    QV_METHOD(CloseUnlockPanel);
    void SetUnlockText();
    void OpenAdsErrorPanel();
    QV_METHOD(OpenAdsErrorPanel);
    void CloseAdsErrorPanel();
    QV_METHOD(CloseAdsErrorPanel);
    void SetAdsErrorText();
    void YesReview();
    QV_METHOD(YesReview);
    void NoReview();
    QV_METHOD(NoReview);
    void OpenReviewPanel();
    QV_METHOD(OpenReviewPanel);
    void SetReviewText();
    // Opens the review panel when a record run has made it due (see reviewAfterRuns).
    void OpenReviewPanelIfDue();
    QV_METHOD(OpenReviewPanelIfDue);
    void SetSoundButton();
    // The value is the language index that also picks the button in languageButtonImage, so the
    // order of that list must match the order of the languages.
    void ClickLanguageButton(int language);
    QV_METHOD(ClickLanguageButton);
    // The tutorial's language panel: open, it stops game time during the run; a new language
    // starts the tutorial run over in it (a new scene load sets every text), closing resumes.
    void OpenTutorialLanguagePanel();
    QV_METHOD(OpenTutorialLanguagePanel);
    void CloseTutorialLanguagePanel();
    QV_METHOD(CloseTutorialLanguagePanel);
    void ClickTutorialLanguage(int language);
    QV_METHOD(ClickTutorialLanguage);
    void SetLanguageButtons();

    // Returns a plain pointer with no check of its own. Nothing is set at the declaration of
    // spawner_, so a caller running before it is filled must not count on a spawner; the same
    // holds for cardManager.
    Spawner* spawner() const { return spawner_.get(); }
    CardManager* cardManager() const { return cardManager_.get(); }

  private:
    // The growth of the drain and the drain itself are separate routines that meet in the shared
    // health fields, so a change to how the rate is stored concerns both.
    Routine HealthDownAmountIncrease();
    Routine HealthDown();
    Routine IncreaseDistance();
    Routine ChargingPuff();
    Routine ActivePuffState();
    // Takes the distance to reach as an argument, so the target belongs to that one boost and is
    // not kept in a field for it.
    Routine StartBoostState(float destDistance);
    Routine CheckRemainTempChoiceCardNumber();
    Routine FadeTitlePanel();
    Routine TriggerAnimationConsumableItemInStart();
    Routine Revive();
    Routine ShakeCamera();
    Routine DamagedColorAnimation();
    Routine ZoomInPlayerWhenDead();
    void PlayResultSound();
    // Differs from the static flag reopenSettingPanel by its first letter alone: the flag carries
    // the request across the load, and this method is the action.
    void ReopenSettingPanel();
    // The in-run settings panel as the back key opens it; false when it cannot open now.
    bool OpenSettingPanelInRun();
    void AnswerReview();
    void ShowBoostLook(bool withShell);
    void EndBoostLook();
    bool cardPanelShowing() const;

    bool resultUnlockShown_ = false;
    // Neither this nor cardManager_ has a QV_ line, unlike shopManager and boxcardManager, so the
    // class's own code has to fill them.
    CompRef<Spawner> spawner_;
    CompRef<CardManager> cardManager_;
};

}  // namespace qv
