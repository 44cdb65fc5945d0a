/*
 * Runs the reveal of found boxes, from the closed box through four turned cards to the next box or
 * the result panel. ShuffleCard settles what each card holds while it is face down; a tap starts a
 * coroutine that turns the card, and the reward is granted as the front appears. The turn handles
 * and granted flags, indexed like the card list, keep a card from paying twice when a turn is cut
 * short. ShuffleCard has to run for each box, since it alone clears those flags and the count of
 * turned cards. Closing finishes open turns, refreshes the shop and saves.
 */
#include "shop/BoxcardManager.h"

#include <climits>
#include <nlohmann/json.hpp>

#include "persistence/DataManager.h"
#include "persistence/SaveAndLoad.h"
#include "presentation/LanguageText.h"
#include "presentation/NumberFormat.h"
#include "presentation/ScreenHelpers.h"
#include "presentation/SoundManager.h"
#include "run/GameManager.h"
#include "shop/ShopManager.h"
#include "tutorial/TutorialManager.h"

namespace qv {

QV_DEFINE_FIELDS(BoxcardManager::BoxcardList);

QV_DEFINE_FIELDS(BoxcardManager);

namespace {
// The first of the shop's five consumable rows, one per consumable kind in the same order.
constexpr int kConsumableRow = 10;
}  // namespace

// The table covers levels 0 to 8; any level outside it, a negative one included, gets the top
// value 35.
float BoxcardManager::ReturnGateLevelIncreaseFactor(int level) {
    static const float factors[] = {0.3f, 1.8f, 3.7f, 6, 10, 14, 20, 27, 35};
    return level >= 0 && level <= 8 ? factors[level] : 35.0f;
}

// The table holds the increase, so 1 is added: level 0 gives 1.3, level 4 gives 11 and level 8
// gives 36. Without a profile it counts as level 0.
float BoxcardManager::GateFactor() const {
    const DataManager* p = DataManager::Instance();
    return 1 + ReturnGateLevelIncreaseFactor(p ? p->gateLevel : 0);
}

// ---- the sequence -----------------------------------------------------------------------------
void BoxcardManager::ShowBox(int repeatNumber, bool isResult) {
    Sound(&SoundManager::BoxOpenSound);
    openBoxByResult_ = isResult;
    // The number includes the box being shown: 3 means this one and two more. CloseBoxcardPanel
    // takes one off and passes the rest back in here.
    repeatNum_ = repeatNumber;
    Show(showBoxPanel, true);
}

// Clears what the last box left behind before dealing. Turns still running are stopped first,
// otherwise one could show its front and grant a reward from the new deal.
void BoxcardManager::ShuffleCard() {
    Show(showBoxPanel, false);
    Show(boxcardPanel, true);
    selectedCardNumber_ = 0;
    // A close still waiting for the last box's turns would otherwise close this one.
    StopCoroutine(closeAfterTurns_);
    closeAfterTurns_ = {};
    for (std::size_t i = 0; i < boxcardList.size(); ++i) {
        BoxcardList& c = boxcardList[i];
        // The card list is a field whose size can differ from the four turn slots, so both sizes
        // are checked.
        if (i < turns_.size()) {
            StopCoroutine(turns_[i]);
            turns_[i] = {};
            granted_[i] = false;
        }
        if (GameObject* card = c.boxCard.get()) card->transform.localEulerAngles = {};
        if (Button* b = c.cardButton.get()) b->interactable = true;
        if (Image* item = c.cardItemImage.get()) item->gameObject()->SetActive(false);
        Show(c.nameTextGB, false);
        Show(c.goldTextGB, false);
        if (Image* bg = c.cardBGImage.get())
            if (const SpriteRef* back = At(cardBG, 0)) bg->sprite = *back;
    }
    DataManager* p = DataManager::Instance();
    // Until the first tutorial step is done the deal is fixed, because TurnCard ties tutorial
    // steps to cards 0 and 1.
    if (p && !p->tutorial[0]) {
        DealTutorialCards();
        return;
    }
    Random& rnd = engine().random();
    for (int i = 0; i < static_cast<int>(boxcardList.size()); ++i) {
        // One draw decides the kind, and hats get what the two probabilities leave. With the
        // defaults of 0.35 each, 0.2 is gold, 0.5 a consumable and 0.9 a hat.
        const float r = rnd.Value();
        if (r <= goldProbability)
            DealGold(i);
        else if (r <= goldProbability + consumableItemProbability)
            DealConsumable(i, rnd.Range(0, static_cast<int>(consumableItemSprite.size())));
        else
            DealHat(i, SelectHatByGateLevel());
    }
}

// With fewer than four cards nothing is dealt, as the fixed deal writes to indexes 0 to 3.
void BoxcardManager::DealTutorialCards() {
    if (boxcardList.size() < 4) return;
    DealHat(0, 0);
    DealConsumable(1, 1);
    DealGold(2);
    DealGold(3);
}

// The pile drawn picks both the picture and the multiplier, so a picture stands for its range of
// gold. At gate level 0, a draw of 30 on pile 1 gives 30 * 2 * 1.3 = 78 coins. The text is written
// now but stays hidden until ShowFront.
void BoxcardManager::DealGold(int number) {
    BoxcardList& c = boxcardList[static_cast<std::size_t>(number)];
    Random& rnd = engine().random();
    c.selectedNumber = 0;
    const int pile = rnd.Range(0, static_cast<int>(goldSprite.size()));
    if (Image* item = c.cardItemImage.get())
        if (const SpriteRef* s = At(goldSprite, pile)) item->sprite = *s;
    const float g = rnd.Range(minimumRewardGold, 2 * minimumRewardGold);
    // The multipliers are the single-precision constants, widened: the gold is worked in double.
    const double m = pile == 0 ? static_cast<double>(1.3f) : pile == 1 ? 2.0 : static_cast<double>(2.7f);
    // Whole coins, as the card shows them and the profile gets them.
    c.rewardGold = RoundHalfAway(static_cast<double>(g) * m * static_cast<double>(GateFactor()));
    SetUiText(c.goldText, Format0(c.rewardGold));
}

std::string BoxcardManager::ConsumableName(int kind, int lang) const {
    // The shop's consumable rows (10 to 14, in the order of the kinds) name the items everywhere,
    // so a reveal card and its shop row never disagree; the card's own lists are the fallback of a
    // scene without a shop.
    if (const ShopManager* shop = shopManager.get())
        if (kind >= 0 && kind < 5) {
            const std::string name = shop->UpgradeName(kConsumableRow + kind, lang);
            if (!name.empty()) return name;
        }
    // The order is that of the language numbers, the same one ShowFront uses for hat names. The
    // language indexes the table directly, so it must be 0 to 3.
    const std::vector<std::string>* names[] = {&consumableItemEngName, &consumableItemKorName,
                                               &consumableItemRomName, &consumableItemChsName};
    const std::string* n = At(*names[lang], kind);
    return n ? *n : std::string();
}

void BoxcardManager::DealConsumable(int number, int kind) {
    BoxcardList& c = boxcardList[static_cast<std::size_t>(number)];
    c.selectedNumber = 1;
    if (Image* item = c.cardItemImage.get())
        if (const SpriteRef* s = At(consumableItemSprite, kind)) item->sprite = *s;
    // AchieveReward later uses this number as the index of the profile's item count.
    c.consumableItemNumber = kind;
    const int lang = Lang();
    SetLangText(c.nameText.get(), ConsumableName(kind, lang), lang);
}

// Sets no name or gold text, because whether the hat is already owned is only decided when the
// card turns: another card of the same box may grant it first.
void BoxcardManager::DealHat(int number, int hat) {
    BoxcardList& c = boxcardList[static_cast<std::size_t>(number)];
    c.selectedNumber = 2;
    const ShopManager* shop = shopManager.get();
    if (Image* item = c.cardItemImage.get())
        if (const ShopManager::HatProperty* h = shop ? At(shop->normalHatPro, hat) : nullptr)
            item->sprite = h->hatSprite;
    c.hatNumber = hat;
}

// Level 0 draws from the first normal range only. From level 1 on, half the draws go to a normal
// range and half to the range starting at hat 38. The normal list is indexed by level and the gold
// list by level minus one: level 1 reads entries 1 and 0, level 7 reads 7 and 6, and level 8 or
// more reads 7 in both.
int BoxcardManager::SelectHatByGateLevel() {
    const DataManager* p = DataManager::Instance();
    const int G = p ? p->gateLevel : 0;
    Random& rnd = engine().random();
    auto bound = [](const std::vector<int>& v, int i, int fallback) {
        const int* b = At(v, i);
        return b ? *b : fallback;
    };
    if (G <= 0) return rnd.Range(0, bound(hatValueBoundary, 0, 1));
    const int n = G >= 8 ? 7 : G;
    const int d = G >= 8 ? 7 : G - 1;
    const float r = rnd.Value();
    if (r > 0.5f) return rnd.Range(0, bound(hatValueBoundary, n, 1));
    return rnd.Range(38, bound(goldHatValueBoundary, d, 39));
}

// Hats numbered below the first boundary pay the lower multiplier. At gate level 0 a draw of 40
// gives 40 * 1.1 * 1.3 = 57.2, which ShowFront rounds to 57. The amount is random, so a caller has
// to keep the result rather than ask again.
double BoxcardManager::ChangeHatToGold(int hatNumber) {
    const float g = engine().random().Range(minimumRewardGold, 2 * minimumRewardGold);
    const float m = hatNumber < (hatValueBoundary.empty() ? 0 : hatValueBoundary[0]) ? 1.1f : 1.6f;
    return static_cast<double>(g * m * GateFactor());
}

// ---- turning cards --------------------------------------------------------------------------------
void BoxcardManager::ClickVeiledBoxcard(int number) {
    if (number < 0 || number >= static_cast<int>(boxcardList.size()) ||
        number >= static_cast<int>(turns_.size()))
        return;
    BoxcardList& c = boxcardList[static_cast<std::size_t>(number)];
    // A card is turned once per reveal, whatever calls this.
    if (turns_[static_cast<std::size_t>(number)] || granted_[static_cast<std::size_t>(number)]) return;
    Sound(&SoundManager::FlipCardSound);
    selectedCardNumber_ += 1;
    // The kept handle marks the card as turning until TurnCard clears it; after that the granted
    // flag is what refuses another tap.
    turns_[static_cast<std::size_t>(number)] = StartCoroutine(TurnCard(number));
    if (Button* b = c.cardButton.get()) b->interactable = false;
}

// Reached from TurnCard when the card is edge-on, or from CloseBoxcardPanel for a turn cut short
// before that point. It does not check the granted flag itself, so callers must not come here
// twice for one card.
void BoxcardManager::ShowFront(int number) {
    BoxcardList& c = boxcardList[static_cast<std::size_t>(number)];
    if (Image* item = c.cardItemImage.get()) item->gameObject()->SetActive(true);
    Image* bg = c.cardBGImage.get();
    auto face = [&](int i) {
        if (bg)
            if (const SpriteRef* s = At(cardBG, i)) bg->sprite = *s;
    };
    const DataManager* p = DataManager::Instance();
    if (c.selectedNumber == 2) {
        face(3);
        // Ownership has to be read before AchieveReward below marks the hat as owned, or a new hat
        // would be shown as gold.
        const bool owned = p && c.hatNumber >= 0 && c.hatNumber < static_cast<int>(p->getNormalHat.size()) &&
                           p->getNormalHat[static_cast<std::size_t>(c.hatNumber)];
        if (owned) {
            Show(c.goldTextGB, true);
            // The amount is stored on the card, so the coins shown are the coins AchieveReward
            // pays.
            c.rewardGold = RoundHalfAway(ChangeHatToGold(c.hatNumber));
            SetUiText(c.goldText, Format0(c.rewardGold));
        } else {
            Show(c.nameTextGB, true);
            const ShopManager* shop = shopManager.get();
            const ShopManager::HatProperty* h = shop ? At(shop->normalHatPro, c.hatNumber) : nullptr;
            const int lang = Lang();
            const std::string name = !h          ? ""
                                     : lang == 1 ? h->korName
                                     : lang == 2 ? h->romName
                                     : lang == 3 ? h->chsName
                                                 : h->engName;
            SetLangText(c.nameText.get(), name, lang);
        }
    } else if (c.selectedNumber == 1) {
        face(2);
        Show(c.nameTextGB, true);
    } else {
        face(1);
        Show(c.goldTextGB, true);
    }
    AchieveReward(number);
    granted_[static_cast<std::size_t>(number)] = true;
}

// Turns the card to 90 degrees, swaps in the front while it is edge-on, then turns back to 0 so
// the front is not mirrored. Time is unscaled, so a changed game speed does not affect it. If the
// card object is gone the movement is skipped, but the reward is still granted.
Routine BoxcardManager::TurnCard(int number) {
    ObjRef card = boxcardList[static_cast<std::size_t>(number)].boxCard;
    // The object is looked up again at each use, since it may disappear while the coroutine waits
    // for a frame.
    auto angle = [&]() -> float* {
        GameObject* g = card.get();
        return g ? &g->transform.localEulerAngles.y : nullptr;
    };
    while (angle() && *angle() < 90) {
        float& y = *angle();
        y += rotationSpeed * engine().time().unscaledDeltaTime;
        if (y > 90) y = 90;
        co_await NextFrame{};
    }
    ShowFront(number);
    for (int i = 0; i < 4; ++i) co_await NextFrame{};
    // Stops while at least one step is left, so the angle cannot pass below 0; the rest is set
    // directly. With steps of 3 degrees the loop ends below 6.
    while (angle() && *angle() >= 2 * rotationSpeed * engine().time().unscaledDeltaTime) {
        *angle() -= rotationSpeed * engine().time().unscaledDeltaTime;
        co_await NextFrame{};
    }
    if (float* y = angle()) *y = 0;
    // An empty handle tells CloseAfterTurns and CloseBoxcardPanel that this turn is finished.
    turns_[static_cast<std::size_t>(number)] = {};
    const DataManager* p = DataManager::Instance();
    if (p && !p->tutorial[0]) {
        if (number == 0) TellTutorial("Tutorial_4_Boxcard0");
        if (number == 1) TellTutorial("Tutorial_5_Boxcard1");
    }
}

Routine BoxcardManager::CloseAfterTurns() {
    for (;;) {
        bool turning = false;
        for (const RoutineHandle& t : turns_) turning = turning || static_cast<bool>(t);
        if (!turning) break;
        co_await NextFrame{};
    }
    // Cleared before the call, because CloseBoxcardPanel stops whatever this handle names, and
    // that would be the coroutine now running.
    closeAfterTurns_ = {};
    CloseBoxcardPanel();
}

// The box tutorial's steps belong to the tutorial; they are called when it has them.
void BoxcardManager::TellTutorial(const char* method) {
    if (TutorialManager* tm = tutorialManager.get())
        if (tm->Type().FindMethod(method)) engine().CallMethod(*tm, method);
}

// Grants without any check for a repeat; the once per card rule is kept by the turn handles and
// granted flags of the callers. Numbers outside the profile's lists grant nothing.
void BoxcardManager::AchieveReward(int number) {
    DataManager* p = DataManager::Instance();
    if (!p) return;
    const BoxcardList& c = boxcardList[static_cast<std::size_t>(number)];
    switch (c.selectedNumber) {
        case 0:
            p->currentGold += c.rewardGold;
            break;
        case 1:
            if (c.consumableItemNumber >= 0 &&
                c.consumableItemNumber < static_cast<int>(p->consumableItem.size()))
                if (int& count = p->consumableItem[static_cast<std::size_t>(c.consumableItemNumber)];
                    count < INT_MAX)
                    ++count;
            break;
        default:
            if (c.hatNumber < 0 || c.hatNumber >= static_cast<int>(p->getNormalHat.size())) break;
            // A hat already owned pays the card's gold instead, which ShowFront must have set just
            // before.
            if (!p->getNormalHat[static_cast<std::size_t>(c.hatNumber)])
                p->getNormalHat[static_cast<std::size_t>(c.hatNumber)] = true;
            else
                p->currentGold += c.rewardGold;
            break;
    }
}

void BoxcardManager::CloseBoxcardPanel() {
    // This runs twice when cards are still face down: the first call turns them and starts the
    // wait, and the second, made by CloseAfterTurns with the count at four, does the closing.
    if (selectedCardNumber_ < 4) {
        // OK turns every card still face down, each as its tap would (turn, sound, reward), and
        // closes once they are all shown. The first run's reveal teaches the taps: it waits for them.
        const DataManager* p = DataManager::Instance();
        if ((p && !p->tutorial[0]) || closeAfterTurns_) return;
        for (int i = 0; i < static_cast<int>(boxcardList.size()) && i < static_cast<int>(turns_.size()); ++i)
            ClickVeiledBoxcard(i);
        if (selectedCardNumber_ < 4) return;  // fewer than four cards dealt: nothing to close on
        closeAfterTurns_ = StartCoroutine(CloseAfterTurns());
        return;
    }
    StopCoroutine(closeAfterTurns_);
    closeAfterTurns_ = {};
    // A card still turning shows and grants its reward now, so the save below holds every reward
    // of this box and the next box's deal cannot be overwritten by a late turn.
    for (std::size_t i = 0; i < boxcardList.size() && i < turns_.size(); ++i) {
        if (!turns_[i]) continue;
        StopCoroutine(turns_[i]);
        turns_[i] = {};
        // A turn past its halfway point has already paid, so only the card's angle is left to put
        // right.
        if (!granted_[i]) ShowFront(static_cast<int>(i));
        if (GameObject* card = boxcardList[i].boxCard.get()) card->transform.localEulerAngles = {};
    }
    Sound(&SoundManager::ClickSound);
    GameManager* gm = gameManager.get();
    // The refresh comes after the loop above, so a hat granted there already counts for the shop's
    // set bonus and texts.
    if (ShopManager* shop = shopManager.get()) {
        shop->SetHatPossess();
        shop->IncreaseUpgradeAbilityByHatSetBonus();
        shop->UpgradeAbilityApply();
        shop->SetUpgradeExplanationText();
    }
    if (gm) gm->SetGoldText();
    Show(boxcardPanel, false);
    // From 3, the first two closes show another box with 2 and then 1 left; the third reaches 0
    // and returns to the result panel if the boxes were opened from there.
    repeatNum_ -= 1;
    if (repeatNum_ > 0)
        ShowBox(repeatNum_, openBoxByResult_);
    else if (openBoxByResult_ && gm)
        Show(gm->resultPanel, true);
    if (gm) gm->SetConsumableItemText();
    // Saved at each box closed, not only at the last of a series, so rewards already shown are
    // kept if the game ends before the next box.
    if (SaveAndLoad* s = SaveAndLoad::Instance()) s->SaveData();
}

}  // namespace qv
