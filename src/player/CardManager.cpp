/*
 * Carries a mutation card from the level-up to its effect. ShuffleAndShowCard stops the game,
 * draws up to three offerable cards and opens the panel. SelectCardAndApplyAbility accepts one of
 * them, applies it through ApplyCardAbility and starts CloseCardPanel, which restores the game and
 * opens the next queued panel. The queue is the run manager's tempChoiceCardNumber. A slot index
 * means the same place in tempCardArray, selectedCardNumber and cardDestroyedObject. Abilities
 * write multipliers to the run manager, show and set up companion objects, or start the timed
 * routines at the end.
 */
#include "player/CardManager.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "persistence/SaveAndLoad.h"
#include "platform/draw/SpriteRenderer.h"
#include "platform/physics/Physics2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/Player.h"
#include "presentation/GameText.h"
#include "presentation/LanguageText.h"
#include "presentation/ScreenHelpers.h"
#include "presentation/SoundManager.h"
#include "run/GameManager.h"

namespace qv {

QV_DEFINE_FIELDS(CardInfo);
QV_DEFINE_FIELDS(CardManager::CardProperty);
QV_DEFINE_FIELDS(CardManager::CardList);
QV_DEFINE_FIELDS(CardManager);

namespace {

// The sprite of the card's level; a level past the drawn ones (a hat can take a card beyond its
// maximum) keeps the last picture.
void SetLevelSprite(const ObjRef& o, const std::vector<SpriteRef>& sprites, int level) {
    GameObject* g = o.get();
    SpriteRenderer* sr = g ? g->GetComponent<SpriteRenderer>() : nullptr;
    // The empty check must come before the clamp, whose upper bound would otherwise be -1. With
    // three sprites, level 4 gives index 2.
    if (!sr || sprites.empty()) return;
    sr->sprite =
        sprites[static_cast<std::size_t>(std::clamp(level, 0, static_cast<int>(sprites.size()) - 1))];
}

// Companions are reached through their registered names, so a card needs only the object the
// scene gives it and works with whichever companion component that object carries.
Component* Companion(const ObjRef& o, const char* type) {
    GameObject* g = o.get();
    return g ? g->GetComponent(type) : nullptr;
}

// Sets the field by name through reflection. A missing object, component or field is passed over
// silently, so renaming a companion's field makes the card lose this effect without an error.
void SetCompanionNumber(const ObjRef& o, const char* type, const char* field, float value) {
    Component* c = Companion(o, type);
    if (!c) return;
    if (const FieldInfo* f = c->Type().FindField(field)) f->set(*c, Json(value), nullptr);
}

void CallCompanion(const ObjRef& o, const char* type, const char* method, const Json& args = Json::array()) {
    if (Component* c = Companion(o, type)) c->engine().CallMethod(*c, method, args);
}

// The result is always 0 to 3 and indexes the name and explanation tables below, in the order
// English, Korean, rom, chs. Any other language number falls back to English.
int LanguageIndex() {
    const int lang = SaveAndLoad::languageNum;
    return lang >= 1 && lang <= 3 ? lang : 0;
}

// Paired with RestoreGameTime: opening a panel stops the time once and closing that panel restores
// it once.
void StopGameTime() {
    if (SaveAndLoad* sl = SaveAndLoad::Instance()) sl->TimeScaleStopController();
}

void RestoreGameTime() {
    if (SaveAndLoad* sl = SaveAndLoad::Instance()) sl->TimeScaleRestoreController();
}

}  // namespace

// Gives null while there is no run manager, so callers check the result. CardOfferable is const
// and reads only the cached reference, which is why ShuffleAndShowCard calls this before it counts
// the cards.
GameManager* CardManager::run() {
    // Looked up again if the run manager came after this object.
    if (!gameManager)
        if (GameObject* gm = engine().Find("GameManager"))
            gameManager = CompRef<GameManager>(gm->GetComponent<GameManager>());
    return gameManager.get();
}

// ---- creation and scene start ------------------------------------------------------------------
void CardManager::Awake() { run(); }

void CardManager::Start() {
    const int lang = LanguageIndex();
    if (Text* title = cardPanelTitleText.get()) {
        if (lang == 3) title->font = arialFont.empty() ? FontRef(kChineseFont) : arialFont;
        title->text = GameText(engine(), "cardPanelTitle", lang);
    }
    // Kept as the normal speed that SyringeEffect puts back after its burst.
    originalSpeed = GameManager::playerMoveSpeed;
    tempCardArray.assign(cardList.size(), ObjRef());
    cardButton.clear();
    for (const CardList& card : cardList) {
        GameObject* o = card.cardObject.get();
        // A card without an object or button still gets an empty entry, so cardButton stays
        // parallel to cardList.
        cardButton.emplace_back(o ? o->GetComponent<Button>() : nullptr);
    }
    SetCardText();
}

// ---- the panel ---------------------------------------------------------------------------------
std::string CardManager::CardTitle(int num, int languageNum) const {
    if (num < 0 || num >= static_cast<int>(cardProperty.size())) return {};
    const CardProperty& p = cardProperty[static_cast<std::size_t>(num)];
    const std::string* names[] = {&p.engName, &p.korName, &p.romName, &p.chsName};
    const std::string& name = *names[languageNum >= 1 && languageNum <= 3 ? languageNum : 0];
    if (num >= kFirstOneOffCard) return name;
    // The panel shows the level the pick would lead to, so a card never taken, at level 0, reads
    // "Lv.1".
    return name + "\nLv." + std::to_string(p.currentCardLevel + 1);
}

void CardManager::SetCardText() {
    const int lang = LanguageIndex();
    const FontRef chinese = arialFont.empty() ? FontRef(kChineseFont) : arialFont;
    // Texts are matched to properties by position in the two lists, not by the card's CardInfo
    // number, so both lists must keep the same order. The shorter one sets the bound.
    const std::size_t n = std::min(cardList.size(), cardProperty.size());
    for (std::size_t i = 0; i < n; ++i) {
        const CardProperty& p = cardProperty[i];
        const std::string* texts[] = {&p.engExplanation, &p.korExplanation, &p.romExplanation,
                                      &p.chsExplanation};
        Text* title = cardList[i].cardTitleText.get();
        Text* explanation = cardList[i].cardExplanationText.get();
        if (lang == 3) {
            if (title) title->font = chinese;
            if (explanation) explanation->font = chinese;
        }
        if (title) title->text = CardTitle(static_cast<int>(i), lang);
        if (explanation) explanation->text = *texts[lang];
    }
}

bool CardManager::CardOfferable(int num) const {
    if (num < 0 || num >= static_cast<int>(cardProperty.size())) return false;
    const CardProperty& p = cardProperty[static_cast<std::size_t>(num)];
    if (p.currentCardLevel >= p.maxCardLevel) return false;
    const GameManager* gm = gameManager.get();
    return !(num == kMotherMaggotCard && gm && gm->tempChoiceCardNumber > 0);
}

// Gives -1 for a missing object or CardInfo. CardOfferable refuses negative numbers, so such a
// card is never counted or drawn.
static int CardNumberOf(const ObjRef& card) {
    const GameObject* o = card.get();
    const CardInfo* info = o ? o->GetComponent<CardInfo>() : nullptr;
    return info ? info->cardNumber : -1;
}

void CardManager::ShuffleAndShowCard() {
    GameManager* gm = run();
    if (gm && gm->gameOver) return;
    if (IsCardPanelShowing()) {
        // A level-up while a panel is up waits its turn: the close routine opens the next one.
        if (gm) ++gm->tempChoiceCardNumber;
        return;
    }
    int offerable = 0;
    for (const CardList& card : cardList) offerable += CardOfferable(CardNumberOf(card.cardObject)) ? 1 : 0;
    if (offerable == 0) {
        // Every card is at its maximum: this level-up and the queued ones pass without a panel.
        // Whoever chains the queue takes one off after this call, which leaves none.
        if (gm && gm->tempChoiceCardNumber > 1) gm->tempChoiceCardNumber = 1;
        engine().log().Write("no mutation card left to offer");
        return;
    }
    if (SoundManager* s = SoundManager::Instance()) s->BarricadePassSound();
    // Titles carry the next level, which the last choice may have changed, so they are written
    // afresh before each panel opens.
    SetCardText();
    StopGameTime();
    Show(cardPanel);
    // All cards are hidden first, then only the drawn ones are shown, so nothing from an earlier
    // panel remains.
    for (const CardList& card : cardList) Show(card.cardObject, false);
    tempCardArray.resize(cardList.size());
    for (std::size_t i = 0; i < cardList.size(); ++i) tempCardArray[i] = cardList[i].cardObject;

    // Three cards, or all that can be offered when fewer can.
    const int count = std::min(3, offerable);
    auto accepted = [&] {
        for (int i = 0; i < count; ++i)
            if (!CardOfferable(CardNumberOf(tempCardArray[static_cast<std::size_t>(i)]))) return false;
        return true;
    };
    // The whole array is shuffled again until its first `count` cards can all be offered. Since
    // count is never above the number of offerable cards, such an order exists. Dropping that
    // bound would let the loop run forever when fewer than three are left.
    do {
        ShuffleArray(tempCardArray);
    } while (!accepted());

    shownCount_ = count;
    for (int i = 0; i < 3; ++i) {
        if (i >= count) {
            // Unused slots hold -1, so a number from an earlier panel is not left behind in them.
            selectedCardNumber[static_cast<std::size_t>(i)] = -1;
            continue;
        }
        selectedCardNumber[static_cast<std::size_t>(i)] =
            CardNumberOf(tempCardArray[static_cast<std::size_t>(i)]);
        Show(tempCardArray[static_cast<std::size_t>(i)]);
        // Moving to the front in reverse gives the drawn order: for three cards, slot 2 goes
        // first, then 1, then 0, which leaves the siblings as 0, 1, 2.
        if (GameObject* front = tempCardArray[static_cast<std::size_t>(count - 1 - i)].get())
            front->transform.SetAsFirstSibling();
    }
    // A guard still waiting from an earlier panel would open this one to clicks too soon.
    if (guardCor_) StopCoroutine(guardCor_);
    guardCor_ = StartCoroutine(CardButtonGuard());
}

void CardManager::SetCardButtons(bool interactable) {
    for (const CompRef<Button>& b : cardButton)
        if (Button* button = b.get()) button->interactable = interactable;
}

// Keeps a click meant for play from choosing a card as the panel appears. The wait is on real time
// because the game's time is stopped while the panel is up.
Routine CardManager::CardButtonGuard() {
    acceptingChoice_ = false;
    SetCardButtons(false);
    co_await WaitReal{0.3};
    SetCardButtons(true);
    acceptingChoice_ = true;
}

void CardManager::SelectCardAndApplyAbility(int num) {
    if (!acceptingChoice_ || !IsCardPanelShowing()) return;
    // Only the slots filled for this panel are searched, so a number that was not drawn is refused
    // even if the card exists.
    const auto shownEnd = selectedCardNumber.begin() + shownCount_;
    if (std::find(selectedCardNumber.begin(), shownEnd, num) == shownEnd) return;
    // Cleared before anything else happens, so a second click during the closing delay cannot
    // apply another card.
    acceptingChoice_ = false;
    if (SoundManager* s = SoundManager::Instance()) s->FlipCardSound();
    SetCardButtons(false);
    // The grid is switched off before cards are hidden, so it does not lay out the remaining card
    // afresh and the chosen one keeps its place.
    if (GridLayoutGroup* grid = gridlayoutGroup.get()) grid->SetEnabled(false);
    for (int i = 0; i < shownCount_; ++i) {
        const std::size_t slot = static_cast<std::size_t>(i);
        if (selectedCardNumber[slot] == num) continue;
        GameObject* card = tempCardArray[slot].get();
        GameObject* broken = slot < cardDestroyedObject.size() ? cardDestroyedObject[slot].get() : nullptr;
        if (card) card->SetActive(false);
        if (!broken) continue;
        // The torn card lies exactly where the card stood.
        const RectTransform* from = card ? card->GetComponent<RectTransform>() : nullptr;
        if (RectTransform* to = broken->GetComponent<RectTransform>(); from && to) {
            to->anchorMin = from->anchorMin;
            to->anchorMax = from->anchorMax;
            to->pivot = from->pivot;
            to->anchoredPosition = from->anchoredPosition;
            to->sizeDelta = from->sizeDelta;
        }
        broken->SetActive(true);
    }
    ApplyCardAbility(num);
    StartCoroutine(CloseCardPanel());
}

// Leaves the chosen and torn cards in view for 1.5 real seconds, then puts the panel back into the
// state the next opening expects: buttons and grid on, all cards and torn pieces hidden.
Routine CardManager::CloseCardPanel() {
    co_await WaitReal{1.5};
    SetCardButtons(true);
    if (GridLayoutGroup* grid = gridlayoutGroup.get()) grid->SetEnabled(true);
    for (const CardList& card : cardList) Show(card.cardObject, false);
    for (const ObjRef& broken : cardDestroyedObject) Show(broken, false);
    // The panel must be hidden before ShuffleAndShowCard is called below. That method takes a
    // visible panel as a reason to queue the level-up instead of drawing.
    Show(cardPanel, false);
    RestoreGameTime();
    GameManager* gm = run();
    if (gm && gm->tempChoiceCardNumber > 0) {
        ShuffleAndShowCard();
        // Taken off after the call, so during the draw the count still includes the panel being
        // opened. With one level-up queued, CardOfferable therefore sees 1 and leaves out the
        // mother maggot.
        --gm->tempChoiceCardNumber;
    }
}

// ---- the abilities -----------------------------------------------------------------------------
float CardManager::MagneticRadius(int level) {
    switch (level) {
        case 1:
            return 2.4f;
        case 2:
            return 3.2f;
        default:
            return 1.5f;
    }
}

void CardManager::SetOrbitPosition(int orbitNumber, const std::vector<ObjRef>& orbitGB) {
    // Everything is hidden first because each count has its own arrangement. Two bodies sit left
    // and right of the parent, while three form a triangle.
    for (const ObjRef& o : orbitGB) Show(o, false);
    static const std::vector<std::vector<Vec3>> places = {
        {{1, 0, 0}},
        {{1, 0, 0}, {-1, 0, 0}},
        {{1, 1, 0}, {-1, 1, 0}, {0, -1, 0}},
    };
    if (orbitNumber < 1 || orbitNumber > 3) return;
    const std::vector<Vec3>& at = places[static_cast<std::size_t>(orbitNumber - 1)];
    for (std::size_t i = 0; i < at.size() && i < orbitGB.size(); ++i) {
        GameObject* body = orbitGB[i].get();
        if (!body) continue;
        body->transform.localPosition = at[i];
        body->SetActive(true);
    }
}

// Applies a card without asking whether it was offered or is at its maximum; the panel's path
// checks that beforehand. An unknown number is ignored.
void CardManager::ApplyCardAbility(int num) {
    if (num < 0 || num >= static_cast<int>(cardProperty.size())) return;
    CardProperty& card = cardProperty[static_cast<std::size_t>(num)];
    // The level before this pick, so the first pick works with 0. The formulas and sprite indexes
    // below count from it, while `next` is the level being reached.
    const int level = card.currentCardLevel;
    const float inc = card.increaseAmount;
    const float next = static_cast<float>(level + 1);
    GameManager* gm = run();
    Player* creature = player.get();
    switch (static_cast<Card>(num)) {
        case Card::Carapace:
            SetLevelSprite(carpace, carpaceSprite, level);
            Show(carpace);
            // The multiplier is set outright as a power of the amount, not built on its old value.
            // With an amount of 0.9, the first pick gives 0.9 and the second 0.81.
            if (gm) gm->multipleDefencePoint = std::pow(inc, next);
            break;
        case Card::SlowMetabolism:
            if (gm) gm->multipleDecreaseHpDownSpeed = std::pow(inc, next);
            break;
        case Card::IronStomach:
            // This bonus and the two below add up instead: an amount of 0.2 picked three times
            // adds 0.6. Applying the card twice by mistake would therefore count twice.
            if (gm) gm->multipleIncreaseAdditionalHp += inc;
            break;
        case Card::FastEvolution:
            if (gm) gm->multipleIncreaseAdditionalExp += inc;
            break;
        case Card::GoldRush:
            if (gm) gm->multipleIncreaseGoldDropRate += inc;
            break;
        case Card::UnicornHorn:
            // Shows the one horn whose index equals the level and hides the others. From level 3
            // on, the horn already shown stays.
            if (level <= 2)
                for (std::size_t i = 0; i < unicorn.size(); ++i)
                    Show(unicorn[i], static_cast<int>(i) == level);
            break;
        case Card::HedgehogSpines:
            SetLevelSprite(hedgehog, hedgehogSprite, level);
            Show(hedgehog);
            if (creature) creature->StartShootHedgehogProjectile(level + 1);
            break;
        case Card::LongTongue:
            Show(tongue);
            // Each level cuts the wait to 0.6 of the last: 10, then 6, then 3.6. The third eye and
            // the infestor shrink the same way from 3.75 and 8.
            SetCompanionNumber(tongue, "Tongue", "coolTime", 10 * std::pow(0.6f, static_cast<float>(level)));
            break;
        case Card::Syringe:
            SetLevelSprite(syringe, syringeSprite, level);
            Show(syringe);
            syringeActivate = true;
            // These values are only stored here, and SyringeEffect reads them when a burst starts.
            // The first pick gives a speed of 5 and a defence of 0.4, the second 10 and 0.6.
            syringeSpeedUpAmount = 5 * next;
            syringeDefenseUpAmount = 0.4f + 0.2f * static_cast<float>(level);
            break;
        case Card::Scarabs:
            if (creature) creature->StartShootScarabProjectile(level + 1);
            break;
        case Card::RottenMaggot:
            SetLevelSprite(rottenMaggot, rottenMaggotSprite, level);
            rottenMaggotRemainTime = 1.5f + 1.25f * static_cast<float>(level);
            // The loop is started once. Later picks only lengthen rottenMaggotRemainTime, which
            // the running loop reads on its next round; a second loop would switch the same object
            // and flag against the first.
            if (!rottenMaggotActivate) {
                StartCoroutine(RottenMaggotEffect());
                rottenMaggotActivate = true;
            }
            break;
        case Card::ThirdEye:
            if (creature)
                creature->StartShootThirdEyeProjectile(3.75f * std::pow(0.6f, static_cast<float>(level)));
            break;
        case Card::Magnet:
            SetLevelSprite(magnetSprite, magnetRealSprite, level);
            Show(magnet);
            Show(magnetSprite);
            if (CircleCollider2D* c = magnetCollider.get()) c->radius = MagneticRadius(level);
            if (GameObject* m = magnet.get())
                if (PointEffector2D* field = m->GetComponent<PointEffector2D>()) field->forceMagnitude = -100;
            break;
        case Card::Overseer:
            Show(overseer);
            CallCompanion(overseer, "Overseer", "ChangeLaser", Json::array({level}));
            break;
        case Card::Infestor:
            Show(infestor);
            SetCompanionNumber(infestor, "Infestor", "coolTime",
                               8 * std::pow(0.6f, static_cast<float>(level)));
            break;
        case Card::Teratomas:
            SetOrbitPosition(level + 1, orbitingTeratoma);
            break;
        case Card::BoneSpines:
            SetOrbitPosition(level + 1, orbitingSpine);
            break;
        case Card::MotherMaggot:
            if (gm) gm->MotherMaggotBoostStart();
            Show(motherMaggot);
            break;
        case Card::RainOfFlesh:
            CallCompanion(rainOfFlesh, "RainOfFlesh", "RainOfFleshStart");
            break;
        case Card::ExtraLife:
            if (gm) gm->reviveNumber += 1;
            break;
        case Card::PuffRefill:
            if (SoundManager* s = SoundManager::Instance()) s->ChargeSound();
            if (gm) {
                gm->currentPuffNumber = gm->maxPuffNumber;
                gm->currentPuffChargeTime = 0;
                gm->SetPuffNumberText();
            }
            break;
    }
    // Counted after the switch, since the cases rely on the old level. This step is also what
    // brings a card to its maximum, where CardOfferable stops drawing it.
    ++card.currentCardLevel;
}

// ---- the syringe -------------------------------------------------------------------------------
void CardManager::ActivateSyringe() {
    if (syringeActivate) StartCoroutine(SyringeEffect());
}

// A short burst of speed and defence that fades over half a second of game time. A call during a
// running burst is dropped, so two bursts never stack.
Routine CardManager::SyringeEffect() {
    if (isSyringeEffectActivate) co_return;
    GameManager* gm = run();
    if (!gm) co_return;
    // The burst starts only from the normal move speed. If another effect has changed it, adding
    // to it and later resetting it would disturb that effect.
    if (GameManager::playerMoveSpeed != gm->moveSpeed || gm->gameOver || gm->puffState || gm->boostState ||
        gm->motherMaggotSummonState)
        co_return;
    if (SoundManager* s = SoundManager::Instance()) s->SyringeSound();
    isSyringeEffectActivate = true;
    gm->syringeDefencePoint = syringeDefenseUpAmount;
    const float increase = syringeSpeedUpAmount;
    float timer = 1;
    GameManager::playerMoveSpeed += increase;
    while (timer > 0) {
        const float dt = engine().time().deltaTime;
        // Speed and timer run down at the same rate, so the whole raise is gone when the timer
        // ends. With a raise of 5 and frames of 0.125 seconds, four passes take off 1.25 each.
        if (!gm->gameOver) GameManager::playerMoveSpeed -= increase * 2 * dt;
        timer -= 2 * dt;
        co_await NextFrame{};
    }
    // The exact value is put back because the last frame can overshoot. If a puff, boost or summon
    // has begun meanwhile, or the game is over, the speed is left alone.
    if (!gm->gameOver && !gm->puffState && !gm->boostState && !gm->motherMaggotSummonState)
        GameManager::playerMoveSpeed = originalSpeed;
    gm->syringeDefencePoint = 0;
    isSyringeEffectActivate = false;
    engine().log().Write("ActivateSyringe");
}

// ---- the rotten maggot -------------------------------------------------------------------------
Routine CardManager::RottenMaggotEffect() {
    for (;;) {
        GameManager* gm = run();
        if (!gm || gm->gameOver) co_return;
        // No spell starts during a puff, boost or summon; the loop waits a full rest and then
        // looks again.
        if (gm->puffState || gm->boostState || gm->motherMaggotSummonState) {
            co_await WaitGame{12};
            continue;
        }
        if (SoundManager* s = SoundManager::Instance()) s->RottenMaggotSound();
        Show(rottenMaggot);
        rottenMaggotInvincibile = true;
        co_await WaitGame{rottenMaggotRemainTime};
        Show(rottenMaggot, false);
        rottenMaggotInvincibile = false;
        co_await WaitGame{12};
    }
}

}  // namespace qv
