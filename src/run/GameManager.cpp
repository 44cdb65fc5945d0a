/*
 * Drives one run from the lobby to the result screen: start sequence, health drain, distance,
 * levels, boosts, damage, revival, death and the panels around them. Once ActivateStartTrigger
 * raises gameStart, small routines tick side by side on game time and share the health, distance,
 * speed and invincibility fields; gameOver stops the drain and distance loops. Running out of
 * health goes through GameOver, giving up skips it, and both end in ShowResult, which books
 * records and gates and pauses the game until RestartGame reloads the scene. Static flags carry
 * what the next scene must know.
 */
#include "run/GameManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ads/ADManager.h"
#include "ads/AdsManager.h"
#include "persistence/DataManager.h"
#include "persistence/SaveAndLoad.h"
#include "platform/draw/Animator.h"
#include "platform/draw/Camera.h"
#include "platform/draw/ParticleSystem.h"
#include "platform/draw/SpriteRenderer.h"
#include "platform/services/LanguageSetting.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITween.h"
#include "player/CardManager.h"
#include "player/Player.h"
#include "presentation/GameText.h"
#include "presentation/LanguageText.h"
#include "presentation/NumberFormat.h"
#include "presentation/SoundManager.h"
#include "run/DailyRun.h"
#include "run/LevelFlag.h"
#include "shop/BoxcardManager.h"
#include "shop/ShopManager.h"
#include "tutorial/TutorialManager.h"
#include "world/Spawner.h"

namespace qv {

// Statics outlive a scene load. Awake resets gameStart and playerMoveSpeed for each scene; the
// other flags keep their values, so that one scene can leave word for the next one's Start, as
// SetResultText does with unlockPanelOpen.
bool GameManager::gameStart = false;
float GameManager::playerMoveSpeed = 8;
bool GameManager::notFirstGameConnect = false;
bool GameManager::unlockPanelOpen = false;
bool GameManager::reopenSettingPanel = false;
bool GameManager::reviewPanelDue = false;
bool GameManager::reviewAskedThisSitting = false;

QV_DEFINE_FIELDS(GameManager);

// ---- creation and scene start ------------------------------------------------------------------
void GameManager::Awake() {
    if (GameObject* body = bodySprite.get())
        bodySpriteR = CompRef<SpriteRenderer>(body->GetComponent<SpriteRenderer>());
    gameStart = false;
    playerMoveSpeed = moveSpeed;
    if (GameObject* s = engine().Find("Spawner")) spawner_ = CompRef<Spawner>(s->GetComponent<Spawner>());
    if (GameObject* c = engine().Find("CardManager"))
        cardManager_ = CompRef<CardManager>(c->GetComponent<CardManager>());
    // These calls belong in Awake, so that whatever they set is in place when Start copies
    // maxHealth into currentHealth.
    if (ShopManager* shop = shopManager.get()) {
        shop->SetHatPossess();
        shop->IncreaseUpgradeAbilityByHatSetBonus();
        shop->UpgradeAbilityApply();
    }
}

void GameManager::Start() {
    // The title panel is switched on only at the first load of a sitting; the static flag makes
    // later loads skip it.
    if (!notFirstGameConnect) {
        if (GameObject* p = gameTitlePanel.get()) p->SetActive(true);
        notFirstGameConnect = true;
    }
    getBoxNumber = 0;
    // A gate counter of the run's own, for the flags along the way: IncreaseDistance moves it
    // ahead while the profile's gateLevel stays put until the result. A daily run starts it at 0.
    if (DataManager* p = DataManager::Instance()) tempGateLevel = DailyRun::WorldGateLevel(*p);
    currentHealth = maxHealth;
    // Order matters: the review question stands back while the unlock panel is open, so that panel
    // has to be decided first.
    OpenUnlockPanel();
    OpenReviewPanelIfDue();
    if (reopenSettingPanel) ReopenSettingPanel();
    if (GameObject* globe = tutorialLanguageButton.get()) {
        DataManager* p = DataManager::Instance();
        globe->SetActive(p && !p->tutorial[0]);
    }
    SetHealthText();
    SetGoldText();
    SetDistanceText();
    SetExp();
    SetConsumableItemText();
}

bool GameManager::cardPanelShowing() const {
    CardManager* cm = cardManager_.get();
    return cm && cm->IsCardPanelShowing();
}

// The back key opens the quit question in the lobby and the settings in a run. The early return
// covers the card panel, the first run and the start sequence, and it also holds the 30-second
// timer below, which therefore counts only the remaining stretches of a run.
void GameManager::Update() {
    DataManager* profile = DataManager::Instance();
    if (cardPanelShowing() || (profile && !profile->tutorial[0]) || cantOpenSetting) return;
    if (engine().input().escapeDown) {
        if (!gameStart) {
            if (SoundManager* s = SoundManager::Instance()) s->ClickSound();
            if (GameObject* q = quitPanel.get()) q->SetActive(true);
        } else if (OpenSettingPanelInRun()) {
            if (SoundManager* s = SoundManager::Instance()) s->ClickSound();
        }
    }
    if (gameStart) {
        timer += engine().time().deltaTime;
        if (timer >= 30) {
            ADManager::ShowAD(ADManager::ADName::Show30sYS, nullptr);
            timer = 0;
        }
    }
}

// Taking the pause and opening the panel go together; ClickResumeButton or ClickGiveUpButton gives
// the pause back. Refusing while the panel is open keeps a second call from taking a pause that
// one press would not undo. The returned value tells Update whether to play the click.
bool GameManager::OpenSettingPanelInRun() {
    // Never once the run is over: every panel of its end (found box, reveal, result) runs under the
    // result's pause, and the settings' give-up would start it a second time.
    if (!gameStart || gameOver || (settingPanel && settingPanel->activeSelf())) return false;
    if (SaveAndLoad* sl = SaveAndLoad::Instance()) sl->TimeScaleStopController();
    if (GameObject* p = settingPanel.get()) p->SetActive(true);
    if (GameObject* g = giveUpButtonGB.get()) g->SetActive(true);
    if (GameObject* row = languageRow.get()) row->SetActive(false);
    SetSoundButton();
    return true;
}

// Leaving the window during a run: the player comes back to the paused run with Resume on screen,
// where the back key would have put them. Where the back key is not taken (the first run's
// tutorial, the card panel, the start sequence) the frozen frames alone keep the run where it was.
void GameManager::OnApplicationPause(bool paused) {
    if (!paused) return;
    DataManager* profile = DataManager::Instance();
    if (cardPanelShowing() || (profile && !profile->tutorial[0]) || cantOpenSetting) return;
    OpenSettingPanelInRun();
}

// ---- run routines ------------------------------------------------------------------------------
Routine GameManager::HealthDownAmountIncrease() {
    for (;;) {
        if (gameOver) co_return;
        // The drain per tick grows faster than the distance: the last factor is about 1.06 at 1000
        // m and about 1.82 at 10000 m, so ten times the distance adds about 17 times as much on
        // top of the basic amount.
        currentHealthDecreaseAmount = basicHealthDecreaseAmount + distance *
                                                                      healthDecreaseAmountIncreaseSpeed *
                                                                      std::pow(1.00006f, distance);
        co_await WaitGame{0.1};
    }
}

// Takes health away ten times a second after a second's grace, in which HealthDownAmountIncrease
// has set the first amount. An empty bar is acted on here: TakeDamage only lowers the health, and
// the next tick outside invincibility ends the run or starts a revival.
Routine GameManager::HealthDown() {
    co_await WaitGame{1};
    for (;;) {
        if (gameOver) co_return;
        if (!invincibleState) {
            // decreaseHpDownSpeed is a share taken off: 0.25 leaves three quarters of the amount.
            // multipleDecreaseHpDownSpeed then scales what is left.
            currentHealth -=
                multipleDecreaseHpDownSpeed * (currentHealthDecreaseAmount * (1 - decreaseHpDownSpeed));
            if (currentHealth <= 0) {
                if (SoundManager* s = SoundManager::Instance()) s->PlayerDeathSound();
                if (reviveNumber <= 0) {
                    currentHealth = 0;
                    // The flag goes up before the text and GameOver: SetHealthText then takes its
                    // empty-bar branch, and the other loops stop at their next turn.
                    gameOver = true;
                    SetHealthText();
                    GameOver();
                } else {
                    StartCoroutine(Revive());
                }
                // The loop ends on a revival too, since Revive starts a fresh one; going on here
                // would leave two loops draining the same health.
                co_return;
            }
            SetHealthText();
        }
        co_await WaitGame{0.1};
    }
}

Routine GameManager::IncreaseDistance() {
    for (;;) {
        if (gameOver) co_return;
        // Distance moves in steps of a fifth of a second: speed 8 adds 1.6 m a step, speed 100
        // adds 20 m.
        distance += playerMoveSpeed * 0.2f;
        SetDistanceText();
        // The flag is created 15 m before its gate, so a gate at 500 gets its flag at 485, a
        // little under two seconds ahead at speed 8. A step handles one gate at most, and the
        // counter advances even when no flag template is set.
        if (tempGateLevel >= 0 && tempGateLevel < static_cast<int>(nextGateDistance.size()) &&
            distance >= nextGateDistance[static_cast<std::size_t>(tempGateLevel)] - 15) {
            if (!levelFlag.empty()) {
                GameObject* flag = engine().Instantiate(levelFlag.name, {11, -1.4f, 0});
                if (LevelFlag* f = flag ? flag->GetComponent<LevelFlag>() : nullptr)
                    f->ShowDistance(nextGateDistance[static_cast<std::size_t>(tempGateLevel)]);
            }
            ++tempGateLevel;
        }
        co_await WaitGame{0.2};
    }
}

// ---- evolution points --------------------------------------------------------------------------
float GameManager::CalculateNeedExp() const {
    // The need grows with the level number and by another 4.5 percent a level: with initExp 10,
    // level 0 needs 10, level 1 needs 20.9 and level 2 about 32.8.
    return initExp * static_cast<float>(level + 1) * std::pow(1.045f, static_cast<float>(level));
}

// Spends the points of a level and keeps the surplus: with initExp 10, 12 points at level 0 leave
// 2 towards the 20.9 of level 1, and the bar shows about a tenth. One call raises one level at
// most.
void GameManager::SetExp() {
    float need = CalculateNeedExp();
    if (currentExp >= need) {
        currentExp -= need;
        ++level;
        // A level gained in the middle of a boost is only counted; CheckRemainTempChoiceCardNumber
        // offers its cards once the boost is over.
        if (puffState || boostState || motherMaggotSummonState)
            ++tempChoiceCardNumber;
        else if (CardManager* cm = cardManager_.get())
            cm->ShuffleAndShowCard();
    }
    if (Image* bar = expBar.get()) bar->fillAmount = currentExp / CalculateNeedExp();
}

// ---- heads-up display --------------------------------------------------------------------------
void GameManager::SetHealthText() {
    // Clamps the field itself and not just the text, so a hit larger than the health left ends at
    // 0.
    if (currentHealth <= 0) currentHealth = 0;
    Text* text = healthText.get();
    Image* bar = healthBar.get();
    // Over means empty on screen, even though a run that was given up may still have health in the
    // field.
    if (gameOver) {
        if (text) SetUiText(text, "0/" + Format0(maxHealth));
        if (bar) bar->fillAmount = 0;
        return;
    }
    if (text) SetUiText(text, Format0(currentHealth) + "/" + Format0(maxHealth));
    if (bar) bar->fillAmount = maxHealth > 0 ? currentHealth / maxHealth : 0;
}

void GameManager::SetGoldText() {
    DataManager* p = DataManager::Instance();
    if (!p || !goldText) return;
    // Rounds down, so 12.9 gold shows as 12 and part of a coin is not shown as a whole one.
    SetUiText(goldText, Format0(std::floor(static_cast<double>(static_cast<float>(p->currentGold)))));
}

void GameManager::SetDistanceText() {
    if (distanceText) SetUiText(distanceText, Format0(distance) + "m");
}

// Called when the count changes; in between, ChargingPuff moves the gauge itself. A charge time of
// 0 gives an empty gauge here instead of a division by zero.
void GameManager::SetPuffNumberText() {
    if (puffNumberText) SetUiText(puffNumberText, Format0(currentPuffNumber));
    if (Animator* a = puffButtonAnimator.get()) a->SetBool("ready", currentPuffNumber > 0);
    if (puffGuageImage)
        puffGuageImage->fillAmount = puffChargeTime > 0 ? currentPuffChargeTime / puffChargeTime : 0;
}

void GameManager::SetConsumableItemText() {
    DataManager* p = DataManager::Instance();
    if (!p) return;
    for (std::size_t i = 0; i < consumableItemText.size() && i < p->consumableItem.size(); ++i)
        if (Text* t = consumableItemText[i].get()) SetUiText(t, std::to_string(p->consumableItem[i]));
}

// ---- run start ---------------------------------------------------------------------------------
void GameManager::CloseTitlePanel() {
    if (SoundManager* s = SoundManager::Instance()) s->ClickSound();
    if (GameObject* t = gameTitleText.get()) t->SetActive(false);
    StartCoroutine(FadeTitlePanel());
}

Routine GameManager::FadeTitlePanel() {
    GameObject* panel = gameTitlePanel.get();
    Image* image = panel ? panel->GetComponent<Image>() : nullptr;
    // t gains 2 a second, so the fade lasts half a second of game time. The image pointer is
    // fetched once and reused only after the check on the panel that follows each wait.
    for (float t = 0; t < 1; t += 2 * engine().time().deltaTime) {
        if (image) image->color = Color::Lerp({1, 1, 1, 1}, {0, 0, 0, 0}, t);
        co_await NextFrame{};
        // The panel may be gone if the scene was reloaded in between.
        if (!gameTitlePanel) co_return;
    }
    if (GameObject* p = gameTitlePanel.get()) p->SetActive(false);
}

void GameManager::ClickGameStartButton() {
    // cantOpenSetting doubles as the mark of a start sequence in progress: a second press returns
    // here, before it could use up a second set of consumables. ActivateStartTrigger clears it.
    if (cantOpenSetting) return;
    if (GameObject* r = rankButton.get()) r->SetActive(false);
    if (GameObject* c = consumableItemTextSet.get()) c->SetActive(false);
    if (SoundManager* s = SoundManager::Instance()) {
        s->StartSound();
        s->FadeOutAndPlayMusic(false);
    }
    cantOpenSetting = true;
    if (UITween* tween = shopTween.get()) tween->Toggle();
    ApplyConsumableItem();
}

// Uses up one of each consumable in stock, all at one press. It has to run before
// ActivateStartTrigger, which reads the start distance gathered here. The profile's list is
// indexed directly and needs at least five entries.
void GameManager::ApplyConsumableItem() {
    DataManager* p = DataManager::Instance();
    if (!p) return;
    if (consumableItemActivate.size() < 5) consumableItemActivate.resize(5, false);
    // False means the item is not in effect, because none is left or a daily run is on; the stock
    // is then untouched.
    auto use = [&](std::size_t i) {
        if (!DailyRun::ConsumablesAllowed() || p->consumableItem[i] <= 0) return false;
        --p->consumableItem[i];
        consumableItemActivate[i] = true;
        if (i < consumableItemImage.size())
            if (GameObject* icon = consumableItemImage[i].get()) icon->SetActive(true);
        return true;
    };
    if (use(0)) sumOfStartBoostDistance += consumableStartFurtherDistance;
    // Assigned on both paths, because the total gets its ordinary value here as well.
    sumOfGetGoldAmount =
        use(1) ? increaseGetGoldAmount + consumableIncreaseGetGoldAmount : increaseGetGoldAmount;
    if (use(2)) activateVoodoo = true;
    if (use(3)) maxPuffNumber += consumableMaxPuffIncrease;
    if (use(4)) reviveNumber += 1;
}

void GameManager::GameStartAnimationActivate() {
    if (Animator* a = gameStartAnim.get()) a->SetTrigger("GameStart");
}

void GameManager::ApplyHatCardAbility() {
    DataManager* p = DataManager::Instance();
    CardManager* cm = cardManager_.get();
    if (!p || !cm) return;
    const int h = DailyRun::WornHat(*p);
    // No hat is worn, which is also the answer during a daily run.
    if (h < 0) return;
    // Hats 37 and 74 draw three random cards instead of reading the shop's table. The range stops
    // just before kFirstOneOffCard, and each draw is separate, so the same card can come up twice.
    if (h == 37 || h == 74) {
        for (int i = 0; i < 3; ++i)
            cm->ApplyCardAbility(engine().random().RangeInclusive(0, CardManager::kFirstOneOffCard - 1));
        return;
    }
    ShopManager* shop = shopManager.get();
    if (!shop || h >= static_cast<int>(shop->normalHatPro.size())) return;
    // Copy: applying a card may change the shop's tables.
    std::vector<int> cards = shop->normalHatPro[static_cast<std::size_t>(h)].cardAbilityNum;
    for (int card : cards) cm->ApplyCardAbility(card);
}

void GameManager::ActivateStartTrigger() {
    cantOpenSetting = false;
    gameStart = true;
    // From here the daily attempt is spent, even if the run is given up a moment later.
    if (GameObject* d = engine().Find("DailyRun"))
        if (auto* daily = d->GetComponent<DailyRun>()) daily->RunStarted();
    StartCoroutine(HealthDownAmountIncrease());
    StartCoroutine(HealthDown());
    StartCoroutine(IncreaseDistance());
    StartCoroutine(ChargingPuff());
    if (Spawner* s = spawner_.get()) s->StartSpawnObject();
    CheckStartBoostOn();
    StartCoroutine(TriggerAnimationConsumableItemInStart());
}

// Freezes the run for one real second while the start item's animation plays; a wait on game time
// would not end while that stands still. startItem is kept over the wait, so the pause is given
// back exactly when one was taken.
Routine GameManager::TriggerAnimationConsumableItemInStart() {
    const bool startItem = !consumableItemActivate.empty() && consumableItemActivate[0];
    GameObject* icon = consumableItemImage.empty() ? nullptr : consumableItemImage[0].get();
    if (startItem) {
        if (SaveAndLoad* sl = SaveAndLoad::Instance()) sl->TimeScaleStopController();
        if (SoundManager* s = SoundManager::Instance()) s->ItemUseSound();
        if (icon)
            if (Animator* a = icon->GetComponent<Animator>()) a->SetTrigger("use");
    }
    co_await WaitReal{1};
    // Looked up again, since the icon may have gone during the wait.
    if (!consumableItemImage.empty())
        if (GameObject* i = consumableItemImage[0].get()) i->SetActive(false);
    if (startItem)
        if (SaveAndLoad* sl = SaveAndLoad::Instance()) sl->TimeScaleRestoreController();
}

// ---- puff and boosts ---------------------------------------------------------------------------
Routine GameManager::ChargingPuff() {
    // Fills the gauge frame by frame while there is room for another puff. At the limit the charge
    // stands still but the loop lives on, so using a puff or raising the limit sets it going
    // again.
    for (;;) {
        if (currentPuffNumber < maxPuffNumber && !gameOver) {
            currentPuffChargeTime += engine().time().deltaTime;
            if (puffGuageImage) puffGuageImage->fillAmount = currentPuffChargeTime / puffChargeTime;
            if (currentPuffChargeTime >= puffChargeTime) {
                // Starts from 0 and drops the surplus of the last frame, so the next puff takes a
                // full charge time.
                currentPuffChargeTime = 0;
                ++currentPuffNumber;
                SetPuffNumberText();
            }
        }
        co_await NextFrame{};
    }
}

void GameManager::ClickPuffButton() {
    // One boost at a time: the puff, the start boost and the mother maggot all set playerMoveSpeed
    // and invincibleState and put them back at their end, so the first to finish would cut the
    // other short.
    if (currentPuffNumber <= 0 || puffState || motherMaggotSummonState || boostState || !gameStart ||
        gameOver || TutorialManager::puffTutorial)
        return;
    if (SoundManager* s = SoundManager::Instance()) s->BoosterSound(0);
    StartCoroutine(ActivePuffState());
}

void GameManager::ShowBoostLook(bool withShell) {
    if (withShell) {
        if (GameObject* shell = puff.get()) {
            // increasePuffScale is an addition to the normal size: 0.2 gives the shell a scale of
            // 1.2.
            float s = 1 + increasePuffScale;
            shell->transform.localScale = {s, s, s};
            shell->SetActive(true);
        }
        if (GameObject* skills = playerSkillSet.get()) skills->SetActive(false);
    }
    if (GameObject* fx = boosterEffect.get()) fx->SetActive(true);
}

void GameManager::EndBoostLook() {
    if (GameObject* shell = puff.get()) shell->SetActive(false);
    if (GameObject* skills = playerSkillSet.get()) skills->SetActive(true);
    if (GameObject* fx = boosterEffect.get()) fx->SetActive(false);
}

Routine GameManager::ActivePuffState() {
    --currentPuffNumber;
    SetPuffNumberText();
    ShowBoostLook(true);
    playerMoveSpeed = boosterSpeed;
    invincibleState = true;
    puffState = true;
    // The last half second is kept for the slow-down below. With puffTime 3 and increasePuffTime
    // 0.2 the puff lasts 3.6 seconds: 3.1 at full speed and 0.5 easing off.
    co_await WaitGame{puffTime * (increasePuffTime + 1) - 0.5};
    for (float t = 0; t < 1;) {
        // Moves in a straight line from boosterSpeed back to moveSpeed, halfway at t 0.5.
        // Invincibility holds until the easing is over, so the player is still covered while the
        // speed is high.
        playerMoveSpeed = boosterSpeed + (moveSpeed - boosterSpeed) * t;
        t += 2 * engine().time().deltaTime;
        co_await NextFrame{};
    }
    EndBoostLook();
    playerMoveSpeed = moveSpeed;
    invincibleState = false;
    puffState = false;
    StartCoroutine(CheckRemainTempChoiceCardNumber());
}

// Joins two sources of a head start: the consumable's distance, already in the sum, and that of
// upgrade row 5, which a daily run reads as level 0. With 200 from the item and 100 from the
// upgrade the boost runs to 300 m.
void GameManager::CheckStartBoostOn() {
    float target = sumOfStartBoostDistance;
    DataManager* p = DataManager::Instance();
    if (p && DailyRun::UpgradeLevel(*p, 5) > 0) {
        target += startFurtherDistance;
        sumOfStartBoostDistance = target;
    }
    if (target > 0.1f) StartCoroutine(StartBoostState(target));
}

Routine GameManager::StartBoostState(float destDistance) {
    ShowBoostLook(true);
    boostState = true;
    // Three tenths of the distance per second makes the boost last about 3.3 seconds whatever its
    // length, within the limits: 200 m goes at 60 if boosterSpeed is lower, while 500 m is held to
    // 100 and takes about 5 seconds. boosterSpeed must not exceed 100, as std::clamp needs its
    // bounds in order.
    playerMoveSpeed = std::clamp(destDistance * 0.3f, boosterSpeed, 100.0f);
    invincibleState = true;
    co_await WaitGame{0.05};
    if (SoundManager* s = SoundManager::Instance()) s->BoosterSound(1);
    while (distance < destDistance) co_await WaitGame{0.05};
    // The distance grows in steps of 0.2 seconds, so the boost can end past its goal by up to one
    // step, 20 m at speed 100.
    EndBoostLook();
    boostState = false;
    playerMoveSpeed = moveSpeed;
    invincibleState = false;
    StartCoroutine(CheckRemainTempChoiceCardNumber());
}

// Offers one card choice held back during a boost, half a second after the boost ended. With
// several waiting, one call shows one and leaves the rest in the count.
Routine GameManager::CheckRemainTempChoiceCardNumber() {
    co_await WaitGame{0.5};
    if (tempChoiceCardNumber > 0) {
        if (CardManager* cm = cardManager_.get()) cm->ShuffleAndShowCard();
        --tempChoiceCardNumber;
    }
}

// Like a puff without the shell, at a fixed speed of 30. No timer runs here: the player stays fast
// and invincible until MotherMaggotBoostEnd is called. The sound method is invoked by its name, so
// renaming it means changing the string too.
void GameManager::MotherMaggotBoostStart() {
    Invoke("PlayMotherMaggotSound", 0.02);
    motherMaggotSummonState = true;
    if (GameObject* fx = boosterEffect.get()) fx->SetActive(true);
    playerMoveSpeed = 30;
    invincibleState = true;
}

// Goes back to moveSpeed and not to the speed before the boost, which is right only while no other
// boost is under way.
void GameManager::MotherMaggotBoostEnd() {
    motherMaggotSummonState = false;
    if (GameObject* fx = boosterEffect.get()) fx->SetActive(false);
    playerMoveSpeed = moveSpeed;
    invincibleState = false;
    StartCoroutine(CheckRemainTempChoiceCardNumber());
}

void GameManager::PlayMotherMaggotSound() {
    if (SoundManager* s = SoundManager::Instance()) s->MotherMaggotSound();
}

// ---- damage and effects ------------------------------------------------------------------------
void GameManager::TakeDamage(float damage) {
    // Hits that land after the end of the run still bleed and lower the health, but make no sound,
    // shake or flash. Reaching 0 does not end the run here; that is left to HealthDown.
    CardManager* cm = cardManager_.get();
    if ((cm && cm->rottenMaggotInvincibile) || invincibleState) return;
    if (!gameOver) {
        if (SoundManager* s = SoundManager::Instance()) s->EnemyAttackedSound();
        StartCoroutine(ShakeCamera());
        StartCoroutine(DamagedColorAnimation());
    }
    if (GameObject* p = player.get()) ActiveBleedEffect(p->transform.position());
    // Defence is subtracted first, then the syringe's share and the multiplier apply, and a hit
    // costs at least 1. Damage 20 against defence 5, with a syringe share of 0.2 and multiplier 1,
    // costs 12; damage 4 against defence 5 comes out negative and costs 1.
    currentHealth -=
        std::max(multipleDefencePoint * ((damage - defensePoint) * (1 - syringeDefencePoint)), 1.0f);
    SetHealthText();
    if (cm) cm->ActivateSyringe();
}

void GameManager::ActiveBleedEffect(Vec3 position) {
    if (ParticleSystem* fx = bleedEffect.get()) {
        fx->transform().SetPosition(position);
        fx->Play();
    }
}

void GameManager::ActiveExplosionEffect(Vec3 position, int explosionNum) {
    if (SoundManager* s = SoundManager::Instance()) s->ExplosionSound();
    // The sound has already played by now, so a number without an effect is still heard.
    if (explosionNum < 0 || explosionNum >= static_cast<int>(explosionEffect.size())) return;
    const TemplateRef& t = explosionEffect[static_cast<std::size_t>(explosionNum)];
    if (t.empty()) return;
    GameObject* copy = engine().Instantiate(t.name, position);
    // Each explosion makes a new copy; the timed removal after two seconds keeps them from piling
    // up over a long run.
    engine().Destroy(copy, 2);
}

Routine GameManager::ShakeCamera() {
    // A second shake during the first would take a shaken position for the camera's resting place
    // and leave it displaced.
    if (isShaking) co_return;
    Camera* cam = Camera::main();
    if (!cam) co_return;
    isShaking = true;
    ObjRef camObj(cam->gameObject());
    originalPos = cam->transform().localPosition;
    // Counts unscaled time, so the shake dies out even when a pause stops the game. A
    // decreaseFactor of 2 halves its length.
    for (float d = shakeDuration; d > 0; d -= engine().time().unscaledDeltaTime * decreaseFactor) {
        if (!camObj) co_return;
        camObj->transform.localPosition = originalPos + engine().random().InsideUnitSphere() * shakeAmount;
        co_await NextFrame{};
    }
    if (camObj) camObj->transform.localPosition = originalPos;
    isShaking = false;
}

Routine GameManager::DamagedColorAnimation() {
    // The flash fades from red to white in a fifth of a second of game time. A hit during it
    // starts no second one, so one routine at a time sets the colour.
    if (isColorChanged) co_return;
    isColorChanged = true;
    for (float t = 0;;) {
        if (SpriteRenderer* body = bodySpriteR.get())
            body->color = Color::Lerp({1, 0, 0, 1}, {1, 1, 1, 1}, t);
        t += engine().time().deltaTime * 5;
        if (t > 1) break;
        co_await NextFrame{};
    }
    if (SpriteRenderer* body = bodySpriteR.get()) body->color = {1, 1, 1, 1};
    isColorChanged = false;
}

// ---- revive and death --------------------------------------------------------------------------
Routine GameManager::Revive() {
    // Plays the death and the return with game time stopped, so the waits run on real time: half a
    // second of the death pose, then a second for the item's animation. The health loop that
    // started this has ended, so it drains nothing meanwhile.
    currentHealth = 0;
    SetHealthText();
    if (SaveAndLoad* sl = SaveAndLoad::Instance()) sl->TimeScaleStopController();
    DeadMotion();
    co_await WaitReal{0.5};
    GameObject* bonusIcon = consumableItemImage.size() > 4 ? consumableItemImage[4].get() : nullptr;
    // The animation belongs to the bonus life item; without that item in effect, the revival waits
    // the same second and shows none.
    if (consumableItemActivate.size() > 4 && consumableItemActivate[4]) {
        if (SoundManager* s = SoundManager::Instance()) s->ItemUseSound();
        if (bonusIcon)
            if (Animator* a = bonusIcon->GetComponent<Animator>()) a->SetTrigger("use");
    }
    co_await WaitReal{1};
    if (GameObject* icon = consumableItemImage.size() > 4 ? consumableItemImage[4].get() : nullptr)
        icon->SetActive(false);
    --reviveNumber;
    // The setting is a share of the maximum: 0.5 with a maximum of 100 gives back 50.
    currentHealth = maxHealth * consumableBonusLifeRecoverAmout;
    SetHealthText();
    if (ParticleSystem* fx = reviveEffect.get()) fx->Play();
    if (SoundManager* s = SoundManager::Instance()) s->RebornClipSound();
    // Protection has to be up before time moves again. It lasts 1.8 seconds while the new
    // HealthDown waits one, so the ticks in the remaining 0.8 seconds take nothing.
    invincibleState = true;
    if (SaveAndLoad* sl = SaveAndLoad::Instance()) sl->TimeScaleRestoreController();
    ReviveMotion();
    StartCoroutine(HealthDown());
    co_await WaitGame{1.8};
    invincibleState = false;
}

void GameManager::DeadMotion() {
    // The body is about to be switched off, and its children with it; moving the hat to the player
    // first keeps it in view. ReviveMotion hands it back to the body.
    GameObject* hat = hatAnimator ? hatAnimator->gameObject() : nullptr;
    if (hat && player) hat->transform.SetParent(player.get(), true);
    if (GameObject* b = bodySprite.get()) b->SetActive(false);
    if (GameObject* s = shadowSprite.get()) s->SetActive(false);
    if (Animator* a = hatAnimator.get()) a->SetBool("dead", true);
    if (GameObject* d = deadSprite.get()) d->SetActive(true);
    if (GameObject* s = playerSkills.get()) s->SetActive(false);
}

void GameManager::ReviveMotion() {
    // The mirror image of DeadMotion: a part switched there has to be switched back here, or a
    // revived player lacks it.
    GameObject* hat = hatAnimator ? hatAnimator->gameObject() : nullptr;
    if (hat && bodySprite) hat->transform.SetParent(bodySprite.get(), true);
    if (GameObject* b = bodySprite.get()) b->SetActive(true);
    if (GameObject* s = shadowSprite.get()) s->SetActive(true);
    if (Animator* a = hatAnimator.get()) a->SetBool("dead", false);
    if (GameObject* d = deadSprite.get()) d->SetActive(false);
    if (GameObject* s = playerSkills.get()) s->SetActive(true);
}

Routine GameManager::ZoomInPlayerWhenDead() {
    // Runs on game time, so it has to finish before ShowResult stops that. t gains 1.5 a second,
    // so the zoom takes about 0.67 of the 1.8 seconds GameOver allows, and the view size shrinks
    // by about 1.
    Camera* cam = Camera::main();
    if (!cam || !player) co_return;
    ObjRef camObj(cam->gameObject());
    Vec3 start = cam->transform().position();
    Vec3 target = player->transform.position() + Vec3{1, 0, -10};
    for (float t = 0; t <= 1;) {
        if (!camObj) co_return;
        float dt = engine().time().deltaTime;
        t += dt * 1.5f;
        cam->orthographicSize -= dt * 1.5f;
        // The power of 0.2 puts most of the move at the start: at t 0.03 the camera is already
        // about halfway. The minimum keeps the last step from passing the target.
        camObj->transform.SetPosition(Vec3::Lerp(start, target, std::pow(std::min(t, 1.0f), 0.2f)));
        if (t > 1) break;
        co_await NextFrame{};
    }
}

// Expects gameOver to be raised already, as HealthDown does. The delay before ShowResult leaves
// room for the zoom and the death pose.
void GameManager::GameOver() {
    engine().log().Write("GameOver");
    StartCoroutine(ZoomInPlayerWhenDead());
    playerMoveSpeed = 0;
    DeadMotion();
    // The tutorial's globe is for the run: the result, the reveal and the cards after it dim the
    // screen, and the globe would sit bright and pressable over them.
    if (GameObject* globe = tutorialLanguageButton.get()) globe->SetActive(false);
    Invoke("ShowResult", 1.8);
}

// ---- the result screen -------------------------------------------------------------------------
void GameManager::PlayResultSound() {
    // resultUnlockShown_ tells whether this run passed a gate, so SetResultText must have run
    // before the sound is chosen.
    if (SoundManager* s = SoundManager::Instance()) s->ResultSound(resultUnlockShown_ ? 1 : 0);
}

void GameManager::ShowResult() {
    ADManager::ShowAD(ADManager::ADName::ShowWinAndLose, nullptr);
    // Comes before the panels because it also books the run: the sound and the confetti below
    // depend on the gates it may unlock.
    SetResultText();
    // This pause holds through the boxes and the result panel; RestartGame gives it back.
    if (SaveAndLoad* sl = SaveAndLoad::Instance()) sl->TimeScaleStopController();
    DataManager* p = DataManager::Instance();
    // The first run goes straight to its boxes, without the question and whatever the number
    // found.
    if (p && !p->tutorial[0]) {
        if (BoxcardManager* b = boxcardManager.get()) b->ShowBox(getBoxNumber, true);
        return;
    }
    // Found boxes put their question first; the result panel waits for the answer.
    if (getBoxNumber > 0) {
        if (GameObject* f = foundBoxPanel.get()) f->SetActive(true);
        return;
    }
    PlayResultSound();
    if (GameObject* r = resultPanel.get()) r->SetActive(true);
    if (unlockPanelOpen)
        if (GameObject* c = confettiParticle.get()) c->SetActive(true);
}

void GameManager::SetResultText() {
    // Fills the result and books the run, and is called again when the gold is doubled. The repeat
    // leaves the records alone: RunOver posts once, the best distance is no longer beaten and the
    // gate level has already moved.
    DataManager* p = DataManager::Instance();
    if (!p) return;
    // The distance shown is the one stored as the best and posted to the leaderboard: whole metres.
    const float metres = static_cast<float>(RoundHalfAway(static_cast<double>(distance)));
    if (result_currentDistance) SetUiText(result_currentDistance, Format0(metres) + "m");
    if (GameObject* d = engine().Find("DailyRun"))
        if (auto* daily = d->GetComponent<DailyRun>()) daily->RunOver(metres);
    // Compared and stored in whole metres: a best of 1235 is beaten from 1235.5 on, which rounds
    // to 1236.
    if (metres > p->farthestDistance) {
        p->farthestDistance = metres;
        reviewPanelDue = true;
        if (result_bestRecordText) result_bestRecordText->gameObject()->SetActive(true);
    }
    // One run may pass several gates: from level 0 with gates at 500, 1000 and 2000, a run of 1200
    // m raises the level to 2. A daily run raises the profile's real level here as well, although
    // its flags started from 0.
    while (p->gateLevel < gateMaxLevel && p->gateLevel >= 0 &&
           p->gateLevel < static_cast<int>(nextGateDistance.size()) &&
           distance >= nextGateDistance[static_cast<std::size_t>(p->gateLevel)]) {
        ++p->gateLevel;
        resultUnlockShown_ = true;
        if (result_equippedmentUnlockText) result_equippedmentUnlockText->gameObject()->SetActive(true);
        unlockPanelOpen = true;
    }
    if (result_nextLevelDistance) {
        // The loop has left gateLevel at the first gate not yet reached, so that gate's distance
        // is the next goal.
        if (p->gateLevel >= 0 && p->gateLevel < gateMaxLevel &&
            p->gateLevel < static_cast<int>(nextGateDistance.size())) {
            SetUiText(result_nextLevelDistance,
                      Format0(nextGateDistance[static_cast<std::size_t>(p->gateLevel)]) + "m");
        } else {
            const int lang = SaveAndLoad::languageNum;
            SetLangText(result_nextLevelDistance.get(), GameText(engine(), "allUnlockedText", lang), lang);
        }
    }
    Player* pl = player ? player->GetComponent<Player>() : nullptr;
    // X2GoldButtonClickCallBack raises this flag and calls here again, and the run's gold is then
    // added once more. Each further call with the flag up would add it again; hiding the button
    // keeps the offer to one use.
    if (p->doubleGoldClaimed) {
        if (GameObject* l = x2goldLine.get()) l->SetActive(true);
        if (GameObject* b = x2goldButton.get()) b->SetActive(false);
        if (pl) {
            p->AddRunGold(pl->sumOfGoldThisRound, pl->sumOfGoldThisRound);
            SetGoldText();
        }
    } else {
        if (GameObject* l = x2goldLine.get()) l->SetActive(false);
        // Nothing to double (a run that shows 0 gold, a give-up at the start): no offer.
        if (GameObject* b = x2goldButton.get()) b->SetActive(pl && RoundHalfAway(pl->sumOfGoldThisRound) > 0);
    }
    if (result_GoldText) SetUiText(result_GoldText, Format0(pl ? pl->sumOfGoldThisRound : 0));
}

void GameManager::YesSeeAdsAndOpenBox() {
    if (SoundManager* s = SoundManager::Instance()) s->ClickSound();
    YesSeeAdsAndOpenBoxCallback();
}

void GameManager::YesSeeAdsAndOpenBoxCallback() {
    if (GameObject* f = foundBoxPanel.get()) f->SetActive(false);
    if (BoxcardManager* b = boxcardManager.get()) b->ShowBox(getBoxNumber, true);
}

void GameManager::NoOpenBoxAndShowResultPanel() {
    if (SoundManager* s = SoundManager::Instance()) s->ClickSound();
    if (GameObject* f = foundBoxPanel.get()) f->SetActive(false);
    PlayResultSound();
    if (GameObject* r = resultPanel.get()) r->SetActive(true);
}

void GameManager::X2GoldButtonClick() {
    if (SoundManager* s = SoundManager::Instance()) s->ClickSound();
    ObjRef self(gameObject());
    GameManager* me = this;
    // The callback may come after the scene has gone. self can tell whether the object still
    // exists and me, a bare pointer, cannot, so self has to be tested first.
    ADManager::ShowAD(ADManager::ADName::ShowVideo_GetX2Money, [self, me] {
        if (self) me->X2GoldButtonClickCallBack();
    });
}

void GameManager::X2GoldButtonClickCallBack() {
    DataManager* p = DataManager::Instance();
    if (!p) return;
    p->doubleGoldClaimed = true;
    SetResultText();
}

void GameManager::RestartGame() {
    if (SoundManager* s = SoundManager::Instance()) s->ClickSound();
    DataManager* p = DataManager::Instance();
    if (p) {
        // Leaving the result of the first run marks it as done, so the next scene opens the
        // lobby's menus and settings.
        if (!p->tutorial[0]) p->tutorial[0] = true;
        // The count only matters for its parity; at the top of the range it goes on from 0
        // (INT_MAX is odd, so the next run is still even).
        p->playNumber = p->playNumber == std::numeric_limits<int>::max() ? 0 : p->playNumber + 1;
        const bool even = p->playNumber % 2 == 0;
        if (even && !p->doubleGoldClaimed && !alreadyShowAds)
            if (AdsManager* ads = AdsManager::Instance()) ads->ShowAdmobFullBanner();
        // With alreadyShowAds set, an even run shows no banner and the count steps back, so the
        // next run is the even one again: 5 goes to 6 and back to 5, and the next restart reaches
        // 6.
        if (even && alreadyShowAds) --p->playNumber;
    }
    if (SaveAndLoad* sl = SaveAndLoad::Instance()) sl->TimeScaleRestoreController();
    // Cleared after the banner test, which reads it, and before SaveData, so the next run does not
    // begin with its gold already doubled.
    if (p) p->doubleGoldClaimed = false;
    if (SaveAndLoad* sl = SaveAndLoad::Instance()) sl->SaveData();
    if (SoundManager* s = SoundManager::Instance()) s->FadeOutAndPlayMusic(true);
    ADManager::ShowAD(ADManager::ADName::ShowBackLab, nullptr);
    engine().LoadScene(1);
}

// ---- menus and panels --------------------------------------------------------------------------
void GameManager::SetSoundButton() {
    DataManager* p = DataManager::Instance();
    if (!p || musicOnOFFSprite.size() < 2) return;
    // Sprite 0 is the picture for off and sprite 1 the one for on.
    if (bgmImage) bgmImage->sprite = musicOnOFFSprite[p->bgmOff ? 0 : 1];
    if (sfxImage) sfxImage->sprite = musicOnOFFSprite[p->sfxOff ? 0 : 1];
}

void GameManager::ClickSettingButton() {
    // Unlike the back key's path, this button serves the lobby as well; only in a run does it
    // pause the game and offer giving up.
    DataManager* p = DataManager::Instance();
    if ((p && !p->tutorial[0]) || cantOpenSetting) return;
    ADManager::ShowAD(ADManager::ADName::ShowSetting, nullptr);
    if (SoundManager* s = SoundManager::Instance()) s->ClickSound();
    if (GameObject* panel = settingPanel.get()) panel->SetActive(true);
    if (gameStart) {
        if (GameObject* g = giveUpButtonGB.get()) g->SetActive(true);
        if (SaveAndLoad* sl = SaveAndLoad::Instance()) sl->TimeScaleStopController();
    } else if (GameObject* g = giveUpButtonGB.get()) {
        g->SetActive(false);
    }
    SetSoundButton();
    SetLanguageButtons();
}

// The language row is for the lobby: a new language reloads the game scene, which a run would not
// survive.
void GameManager::SetLanguageButtons() {
    if (GameObject* row = languageRow.get()) row->SetActive(!gameStart);
    if (languageButtonSprite.size() < 2) return;
    // Sprite 1 marks the language in use, sprite 0 the others.
    for (std::size_t i = 0; i < languageButtonImage.size(); ++i)
        if (Image* image = languageButtonImage[i].get())
            image->sprite = languageButtonSprite[static_cast<int>(i) == SaveAndLoad::languageNum ? 1 : 0];
}

void GameManager::ClickLanguageButton(int language) {
    if (SoundManager* s = SoundManager::Instance()) s->ClickSound();
    // Choosing the language already in use ends here and costs no reload.
    if (gameStart || language < 0 || language >= kLanguageCount || language == SaveAndLoad::languageNum)
        return;
    SaveAndLoad::languageNum = language;
    if (LanguageSetting* setting = engine().service<LanguageSetting>()) setting->Choose(language);
    // Every text of the scene is chosen when it is set: a fresh load sets them all anew.
    reopenSettingPanel = true;
    engine().LoadScene(1);
}

void GameManager::OpenTutorialLanguagePanel() {
    GameObject* panel = tutorialLanguagePanel.get();
    if (!panel || panel->activeSelf()) return;
    if (SoundManager* s = SoundManager::Instance()) s->ClickSound();
    // languagePanelPaused_ records that this panel took a pause, so closing it gives back that one
    // and no other. Outside a running game no pause is taken.
    if (gameStart && !gameOver && !languagePanelPaused_) {
        if (SaveAndLoad* sl = SaveAndLoad::Instance()) sl->TimeScaleStopController();
        languagePanelPaused_ = true;
    }
    panel->SetActive(true);
}

void GameManager::CloseTutorialLanguagePanel() {
    if (SoundManager* s = SoundManager::Instance()) s->ClickSound();
    if (GameObject* panel = tutorialLanguagePanel.get()) panel->SetActive(false);
    if (languagePanelPaused_) {
        languagePanelPaused_ = false;
        if (SaveAndLoad* sl = SaveAndLoad::Instance()) sl->TimeScaleRestoreController();
    }
}

void GameManager::ClickTutorialLanguage(int language) {
    // Picking the current language works as a close button; CloseTutorialLanguagePanel plays the
    // click and releases the pause.
    if (language < 0 || language >= kLanguageCount || language == SaveAndLoad::languageNum) {
        CloseTutorialLanguagePanel();
        return;
    }
    if (SoundManager* s = SoundManager::Instance()) s->ClickSound();
    SaveAndLoad::languageNum = language;
    if (LanguageSetting* setting = engine().service<LanguageSetting>()) setting->Choose(language);
    // The first run starts over in the new language: every pause it held (its steps, this panel)
    // goes with the scene, as they would at its restart.
    languagePanelPaused_ = false;
    if (SaveAndLoad* sl = SaveAndLoad::Instance()) sl->ReleaseAllPauses();
    engine().LoadScene(1);
}

void GameManager::ReopenSettingPanel() {
    // Cleared at once, so only the load that follows a language change opens the panel.
    reopenSettingPanel = false;
    if (GameObject* panel = settingPanel.get()) panel->SetActive(true);
    if (GameObject* g = giveUpButtonGB.get()) g->SetActive(false);
    SetSoundButton();
    SetLanguageButtons();
}

void GameManager::ClickResumeButton() {
    if (SoundManager* s = SoundManager::Instance()) s->ClickSound();
    if (GameObject* panel = settingPanel.get()) panel->SetActive(false);
    // In the lobby the settings took no pause, so there is none to give back.
    if (gameStart)
        if (SaveAndLoad* sl = SaveAndLoad::Instance()) sl->TimeScaleRestoreController();
}

void GameManager::ClickGiveUpButton() {
    // A run already over has shown (or is showing) its result: a second one would open its boxes
    // again and leave a pause that no restart ends.
    if (gameOver) return;
    if (SoundManager* s = SoundManager::Instance()) s->ClickSound();
    if (GameObject* panel = settingPanel.get()) panel->SetActive(false);
    // Skips GameOver, so there is no death pose, zoom or delay. The flag goes up first, so the
    // loops stop once time moves. The settings' pause is given back before ShowResult takes its
    // own, which leaves one for RestartGame to release.
    gameOver = true;
    if (SaveAndLoad* sl = SaveAndLoad::Instance()) sl->TimeScaleRestoreController();
    ShowResult();
}

void GameManager::ChangeSoundState(bool bgm) {
    DataManager* p = DataManager::Instance();
    SoundManager* s = SoundManager::Instance();
    if (s) s->ClickSound();
    if (!p) return;
    // A reference into the profile, so the flip below changes the stored setting itself; writing
    // it out is left to a later SaveData.
    bool& off = bgm ? p->bgmOff : p->sfxOff;
    off = !off;
    if (s)
        s->SetSourceVolume(bgm,
                           off ? 0.0f : (bgm ? SoundManager::bgmVolumeScale : SoundManager::sfxVolumeScale));
    Image* image = bgm ? bgmImage.get() : sfxImage.get();
    if (image && musicOnOFFSprite.size() >= 2) image->sprite = musicOnOFFSprite[off ? 0 : 1];
}

void GameManager::YesQuitGame() {
    if (SaveAndLoad* sl = SaveAndLoad::Instance()) sl->ExitGame();
}

void GameManager::CloseQuitPanel() {
    if (gameStart)
        if (SaveAndLoad* sl = SaveAndLoad::Instance()) sl->TimeScaleRestoreController();
    if (SoundManager* s = SoundManager::Instance()) s->ClickSound();
    if (GameObject* q = quitPanel.get()) q->SetActive(false);
}

void GameManager::PostRank() {
    if (SoundManager* s = SoundManager::Instance()) s->ClickSound();
    ADManager::ShowAD(ADManager::ADName::ShowHome, nullptr);
    engine().LoadScene(0);
}

void GameManager::OpenUnlockPanel() {
    DataManager* p = DataManager::Instance();
    // The flag was raised by the last run's result. While tutorial[1] is not done it stays up, and
    // a later scene shows the panel.
    if (!unlockPanelOpen || !p || !p->tutorial[1]) return;
    SetUnlockText();
    unlockPanelOpen = false;
    if (GameObject* u = unlockPanel.get()) u->SetActive(true);
}

void GameManager::SetUnlockText() {
    if (!unlockText) return;
    const int lang = SaveAndLoad::languageNum;
    SetLangText(unlockText.get(), GameText(engine(), "unlockText", lang), lang);
}

void GameManager::CloseUnlockPanel() {
    if (SoundManager* s = SoundManager::Instance()) s->ClickSound();
    if (GameObject* u = unlockPanel.get()) u->SetActive(false);
}

void GameManager::SetAdsErrorText() {
    if (!adsErrorText) return;
    // Korean and English only: every other language shows the English text in the element's font.
    SetUiText(adsErrorText, GameText(engine(), "adsErrorText", SaveAndLoad::languageNum == 1 ? 1 : 0));
}

void GameManager::OpenAdsErrorPanel() {
    SetAdsErrorText();
    if (GameObject* a = adsErrorPanel.get()) a->SetActive(true);
}

void GameManager::CloseAdsErrorPanel() {
    if (SoundManager* s = SoundManager::Instance()) s->ClickSound();
    if (GameObject* a = adsErrorPanel.get()) a->SetActive(false);
}

void GameManager::SetReviewText() {
    const int lang = SaveAndLoad::languageNum;
    SetLangText(reviewExplanationText.get(), GameText(engine(), "reviewExplanationText", lang), lang);
    SetLangText(yesReviewText.get(), GameText(engine(), "yesReviewText", lang), lang);
    SetLangText(noReviewText.get(), GameText(engine(), "noReviewText", lang), lang);
}

void GameManager::OpenReviewPanel() {
    SetReviewText();
    if (GameObject* r = reviewPanel.get()) r->SetActive(true);
}

// The moment a player is most willing to rate the game is just after a record of their own, and
// once they have played a little; one question a sitting at most, and an answer is final. A record
// whose lobby shows the unlock panel leaves the question to a later record.
void GameManager::OpenReviewPanelIfDue() {
    if (!reviewPanelDue) return;
    DataManager* p = DataManager::Instance();
    // Returning before the flag is cleared keeps the question due, so the next scene start tries
    // again.
    if (unlockPanel && unlockPanel->activeSelf()) return;
    // From here the record's chance is used up, even if a condition below says no.
    reviewPanelDue = false;
    if (!p || gameStart || reviewAskedThisSitting || p->reviewPanelOpen || !p->tutorial[0] ||
        !p->tutorial[1] || p->playNumber < reviewAfterRuns)
        return;
    reviewAskedThisSitting = true;
    OpenReviewPanel();
}

void GameManager::YesReview() {
    ADManager::OpenStorePage();
    if (SoundManager* s = SoundManager::Instance()) s->ClickSound();
    if (GameObject* r = reviewPanel.get()) r->SetActive(false);
    AnswerReview();
}

void GameManager::NoReview() {
    if (SoundManager* s = SoundManager::Instance()) s->ClickSound();
    if (GameObject* r = reviewPanel.get()) r->SetActive(false);
    AnswerReview();
}

// An answer either way is kept in the profile's review flag, so the question is not asked again.
void GameManager::AnswerReview() {
    DataManager* p = DataManager::Instance();
    if (!p || p->reviewPanelOpen) return;
    p->reviewPanelOpen = true;
    // Saved at once, so the answer holds even if the game is closed before another run ends.
    if (SaveAndLoad* sl = SaveAndLoad::Instance()) sl->SaveData();
}

}  // namespace qv
