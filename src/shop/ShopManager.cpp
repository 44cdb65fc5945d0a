/*
 * Prices and sells upgrade rows, switches the shop's tabs, fills the hat sets and turns levels,
 * the worn hat and set bonuses into the run values kept in GameManager. Gold, levels and the worn
 * hat live in DataManager, while the tables here hold prices, names and bonus amounts. After a
 * level or hat changes, UpgradeAbilityApply recomputes the run values and
 * SetUpgradeExplanationText then prints them, so they run in that order. Set bonuses need two
 * steps before that: SetHatPossess marks the complete sets, then
 * IncreaseUpgradeAbilityByHatSetBonus adds them to their rows.
 */
#include "shop/ShopManager.h"

#include <cmath>

#include "ads/ADManager.h"
#include "persistence/DataManager.h"
#include "persistence/SaveAndLoad.h"
#include "platform/draw/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/CardManager.h"
#include "presentation/GameText.h"
#include "presentation/LanguageText.h"
#include "presentation/NumberFormat.h"
#include "presentation/ScreenHelpers.h"
#include "presentation/SoundManager.h"
#include "run/DailyRun.h"
#include "run/GameManager.h"

namespace qv {

QV_DEFINE_FIELDS(ShopManager::UpgradeProperty);
QV_DEFINE_FIELDS(ShopManager::IapProperty);
QV_DEFINE_FIELDS(ShopManager::UpgradeList);
QV_DEFINE_FIELDS(ShopManager::HatProperty);
QV_DEFINE_FIELDS(ShopManager::IapList);
QV_DEFINE_FIELDS(ShopManager::HatSetList);
QV_DEFINE_FIELDS(ShopManager::HatSetInfo);

QV_DEFINE_FIELDS(ShopManager);

namespace {

// Text keys by tab index, so their order has to match shopPanel and tabImage.
const char* const kTabTitles[3] = {"shopUpgradeTitle", "shopEquipmentTitle", "shopDepotTitle"};

// Works for any record with the four name fields: upgrades, hats and CardManager's cards. A
// language number outside 1 to 3 falls back to English.
template <class R>
const std::string& NameIn(const R& r, int lang) {
    switch (lang) {
        case 1:
            return r.korName;
        case 2:
            return r.romName;
        case 3:
            return r.chsName;
        default:
            return r.engName;
    }
}
}  // namespace

// ---- scene start ----------------------------------------------------------------------------------
void ShopManager::Start() {
    // The two-argument form skips the ad point, and this first switch is silent because
    // notStartShopTap is still false.
    ClickShopTap(0, false);
    // Has to come before InitShopText, which prints the stored currentPrice and does not work it
    // out.
    CalculateCurrentUpgradePrice();
    InitShopText();
    SetUpgradeExplanationText();
    InitSetHatInfo();
    // A hat already worn is put on again through the click handler, which sets the pictures, the
    // marked button and the run values together. notPlaySFXFirst is still false here, so no click
    // is heard.
    if (DataManager* p = DataManager::Instance(); p && DailyRun::WornHat(*p) >= 0)
        HatEquippedButtonClicked(p->wearHatNumber);
}

// ---- tabs -----------------------------------------------------------------------------------------
void ShopManager::ClickShopTap(int slotNum) {
    ADManager::ShowAD(ADManager::ADName::ShowShopButton, nullptr);
    ClickShopTap(slotNum, false);
}

// A slot without a panel, such as -1, hides every panel, while the title, the tab pictures and
// openTab_ keep their last values.
void ShopManager::ClickShopTap(int slotNum, bool /*noshoAd*/) {
    if (notStartShopTap) Sound(&SoundManager::MenuChangeSound);
    for (int i = 0; i < static_cast<int>(shopPanel.size()); ++i)
        if (GameObject* panel = shopPanel[static_cast<std::size_t>(i)].get()) panel->SetActive(i == slotNum);
    if (slotNum >= 0 && slotNum <= 2) {
        openTab_ = slotNum;
        const int lang = Lang();
        SetLangText(shopTitleText.get(), Say(kTabTitles[slotNum], lang), lang);
        for (int i = 0; i < static_cast<int>(tabImage.size()); ++i)
            if (Image* img = tabImage[static_cast<std::size_t>(i)].get())
                img->sprite = i == slotNum ? tabOnSprite : tabOffSprite;
    }
    // Set only at the end, so the first switch stays silent and later ones play the sound.
    notStartShopTap = true;
}

// ---- upgrade rows ---------------------------------------------------------------------------------
double ShopManager::PriceAt(int num, int level) const {
    // A row the table lacks costs 0.
    const UpgradeProperty* r = At(upgradePro, num);
    if (!r) return 0;
    // The growth follows level to the power 1.4, so level 0 costs exactly basicPrice.
    const float p = std::pow(static_cast<float>(level), 1.4f);
    // The growth is worked in double, then kept as a float: the rounding below sees the float.
    float q = static_cast<float>(r->increasePrice * static_cast<double>(p) *
                                 static_cast<double>(r->increasePriceRatio));
    // Rounds only the growth down to a multiple of 10; basicPrice is added unrounded. With
    // basicPrice 100, increasePrice 10 and ratio 1, level 10 gives about 251.2, which becomes 250,
    // so the price is 350.
    q = std::floor(q / 10.0f) * 10.0f;
    return r->basicPrice + static_cast<double>(q);
}

// Stores the price of the next level: a row at level 3 gets PriceAt(num, 3), the cost of reaching
// level 4. A row with no saved level keeps its old currentPrice.
void ShopManager::CalculatePrice(int num) {
    DataManager* p = DataManager::Instance();
    UpgradeProperty* r = At(upgradePro, num);
    if (!p || !r || num >= static_cast<int>(p->upgradeLevel.size())) return;
    r->currentPrice = PriceAt(num, p->upgradeLevel[static_cast<std::size_t>(num)]);
}

void ShopManager::CalculateCurrentUpgradePrice() {
    for (int i = 0; i < static_cast<int>(upgradePro.size()); ++i) CalculatePrice(i);
}

// Reads the stored currentPrice, so CalculatePrice must have run since the level last changed. At
// maxLevel a word replaces the number.
std::string ShopManager::PriceText(int num) const {
    const DataManager* p = DataManager::Instance();
    const UpgradeProperty* r = At(upgradePro, num);
    if (!p || !r || num >= static_cast<int>(p->upgradeLevel.size())) return "";
    if (p->upgradeLevel[static_cast<std::size_t>(num)] >= r->maxLevel) return Say("upgradeMax", Lang());
    return Format0(r->currentPrice);
}

void ShopManager::SetPriceText(int num) {
    UpgradeList* w = At(upgradeList, num);
    if (!w) return;
    SetUiText(w->currentPriceText, PriceText(num));
    const DataManager* p = DataManager::Instance();
    const UpgradeProperty* r = At(upgradePro, num);
    // The coin is hidden only when the row is known to be full; without a profile or a saved level
    // it stays visible.
    if (GameObject* coin = w->coinIcon.get())
        coin->SetActive(!(p && r && num < static_cast<int>(p->upgradeLevel.size()) &&
                          p->upgradeLevel[static_cast<std::size_t>(num)] >= r->maxLevel));
    if (p && r && w->levelText && num < static_cast<int>(p->upgradeLevel.size()))
        SetLangText(w->levelText.get(),
                    Say("upgradeLevelShort", Lang()) + " " +
                        std::to_string(p->upgradeLevel[static_cast<std::size_t>(num)]) + "/" +
                        std::to_string(r->maxLevel),
                    Lang());
}

const std::string& ShopManager::Say(std::string_view key, int lang) const {
    return GameText(engine(), key, lang);
}

std::string ShopManager::UpgradeName(int num, int lang) const {
    const UpgradeProperty* r = At(upgradePro, num);
    return r ? NameIn(*r, lang) : std::string();
}

void ShopManager::InitShopText() {
    const int lang = Lang();
    for (int i = 0; i < static_cast<int>(upgradeList.size()); ++i) {
        SetLangText(upgradeList[static_cast<std::size_t>(i)].titleText.get(), UpgradeName(i, lang), lang);
        SetPriceText(i);
    }
    // Stops at the shorter of the two lists, since widgets and offer texts are filled separately.
    for (std::size_t i = 0; i < iapList.size() && i < iapPro.size(); ++i) {
        const IapProperty& o = iapPro[i];
        // Rows follow the language numbers 0 to 3 (English, Korean, rom, Chinese) and columns are
        // name, explanation and price. The lookups below are unchecked, so Lang() has to stay
        // within 0 to 3.
        const std::string* texts[4][3] = {{&o.engName, &o.engExplanation, &o.engPrice},
                                          {&o.korName, &o.korExplanation, &o.korPrice},
                                          {&o.romName, &o.romExplanation, &o.romPrice},
                                          {&o.chsName, &o.chsExplanation, &o.chsPrice}};
        SetLangText(iapList[i].titleText.get(), *texts[lang][0], lang);
        SetLangText(iapList[i].explanationText.get(), *texts[lang][1], lang);
        SetLangText(iapList[i].currentPriceText.get(), *texts[lang][2], lang);
    }
}

// Buys one level at the stored currentPrice. Too little gold and a full row are both refused:
// neither gold nor level is touched, and tab 2 opens with the error sound.
void ShopManager::PurchaseUpgrade(int num) {
    DataManager* p = DataManager::Instance();
    UpgradeProperty* r = At(upgradePro, num);
    if (!p || !r || num >= static_cast<int>(p->upgradeLevel.size())) return;
    // A reference into the profile, so raising it below changes the saved level itself.
    int& level = p->upgradeLevel[static_cast<std::size_t>(num)];
    if (p->currentGold >= r->currentPrice && level < r->maxLevel) {
        Sound(&SoundManager::BuySound);
        p->currentGold -= r->currentPrice;
        level += 1;
        // Must follow the level change and precede SetPriceText. After going from level 3 to 4,
        // the row has to show PriceAt(num, 4), not the price just paid.
        CalculatePrice(num);
        SetPriceText(num);
        if (GameManager* gm = gameManager.get()) gm->SetGoldText();
        UpgradeAbilityApply();
        SetUpgradeExplanationText();
        return;
    }
    ClickShopTap(2);
    Sound(&SoundManager::ErrorSound);
}

// Rebuilds every run value from the base stats, levels and bonuses instead of adding to the old
// result, so repeated calls do not pile up. The index is the row in upgradePro, which is why fewer
// than 15 rows leave everything unchanged.
void ShopManager::UpgradeAbilityApply() {
    GameManager* gm = gameManager.get();
    DataManager* p = DataManager::Instance();
    if (!gm || !p || upgradePro.size() < 15) return;
    // Levels go through DailyRun rather than straight from upgradeLevel, so that it decides which
    // level counts for the run.
    auto L = [&](int i) { return static_cast<float>(DailyRun::UpgradeLevel(*p, i)); };
    auto A = [&](int i) { return upgradePro[static_cast<std::size_t>(i)].increaseStatsAmount; };
    auto B = [&](int i) { return upgradePro[static_cast<std::size_t>(i)].currentHatSetBonusAmount; };
    // Whole counts from a damaged profile's huge levels stay far inside int, so sums of two cannot overflow.
    auto Count = [](float v) {
        // Written as a negated comparison so that NaN enters this branch too and becomes 0.
        // Converting NaN or a float beyond int's range to int is undefined, hence the limits on
        // both sides.
        if (!(v > -1e9f)) return v != v ? 0 : -1000000000;
        return v < 1e9f ? static_cast<int>(v) : 1000000000;
    };
    // The set bonus scales base and levels together, and the hat then multiplies the result. Base
    // 100, 10 per level at level 3 and a 0.1 set bonus give 143; a hat with hpEfficient 0.05
    // raises it to 150.15.
    float health = (gm->basicMaxHealth + A(0) * L(0)) * (1 + B(0));
    if (const HatProperty* hat = At(normalHatPro, DailyRun::WornHat(*p))) health *= 1 + hat->hpEfficient;
    gm->maxHealth = health;
    // Rows like this one have no base amount, so at level 0 they give 0 whatever the set bonus is.
    gm->decreaseHpDownSpeed = (1 + B(1)) * A(1) * L(1);
    gm->defensePoint = (gm->basicDefensePoint + A(2) * L(2)) * (1 + B(2));
    gm->increaseAdditionalHp = (1 + B(3)) * A(3) * L(3);
    gm->increaseAdditionalExp = (1 + B(4)) * A(4) * L(4);
    gm->startFurtherDistance = (1 + B(5)) * A(5) * L(5);
    gm->increaseGetGoldAmount = (1 + B(6)) * A(6) * L(6);
    gm->increasePuffScale = (1 + B(7)) * A(7) * L(7);
    gm->increasePuffTime = (1 + B(8)) * A(8) * L(8);
    // The 1 is added before the bonus is applied, and the fraction is cut off last. One per level
    // at level 2 with a 0.5 bonus is 1.5 * 3 = 4.5, so 4.
    gm->maxPuffNumber = Count((1 + B(9)) * (A(9) * L(9) + 1));
    // Rows 10 to 14 take no set bonus; the added constant is the value at level 0. With 50 per
    // level, level 2 gives 250 here.
    gm->consumableStartFurtherDistance = A(10) * L(10) + 150;
    gm->consumableIncreaseGetGoldAmount = A(11) * L(11) + 2;
    gm->consumableEternityIncreaseHp = A(12) * L(12) + 0.5f;
    gm->consumableMaxPuffIncrease = Count(A(13) * L(13) + 1);
    gm->consumableBonusLifeRecoverAmout = A(14) * L(14) + 0.3f;
    gm->SetHealthText();
}

// Prints what GameManager holds now, so UpgradeAbilityApply has to run first for new levels to
// show.
void ShopManager::SetUpgradeExplanationText() {
    GameManager* gm = gameManager.get();
    if (!gm) return;
    const int lang = Lang();
    // The order is the row order and also the number in the key upgradeExplanation0 to 14. Values
    // stored as fractions are multiplied by 100 to read as percentages: 0.25 goes in as 25.
    const std::string values[15] = {
        Format0(gm->maxHealth),
        Format0(gm->decreaseHpDownSpeed * 100.0f),
        Format0_1(gm->defensePoint),
        Format0(gm->increaseAdditionalHp * 100.0f),
        Format0(gm->increaseAdditionalExp * 100.0f),
        Format0(gm->startFurtherDistance),
        Format0(gm->increaseGetGoldAmount * 100.0f),
        Format0(gm->increasePuffScale * 100.0f),
        Format0(gm->increasePuffTime * 100.0f),
        std::to_string(gm->maxPuffNumber),
        Format0(gm->consumableStartFurtherDistance),
        Format0(gm->consumableIncreaseGetGoldAmount * 100.0f),
        Format0_1(gm->consumableEternityIncreaseHp),
        Format0(gm->consumableMaxPuffIncrease),
        Format0(gm->consumableBonusLifeRecoverAmout * 100.0f),
    };
    for (std::size_t i = 0; i < upgradeList.size() && i < 15; ++i) {
        SetLangText(upgradeList[i].explanationText.get(),
                    FillText(Say("upgradeExplanation" + std::to_string(i), lang), "value", values[i]), lang);
    }
}

// ---- hats and sets --------------------------------------------------------------------------------
void ShopManager::InitSetHatInfo() {
    for (std::size_t i = 0; i < normalHatList.size() && i < normalHatSetInfo.size(); ++i) {
        HatSetList& w = normalHatList[i];
        for (std::size_t j = 0; j < 3; ++j) {
            const int h = normalHatSetInfo[i].hatNum[j];
            if (Image* img = w.hatImage[j].get())
                if (const HatProperty* hat = At(normalHatPro, h)) img->sprite = hat->hatSprite;
            // The hat number is captured by value, because the click comes long after this loop
            // has ended.
            if (Button* b = w.equippedButton[j].get())
                b->AddListener([this, h] { HatEquippedButtonClicked(h); });
        }
    }
}

std::string ShopManager::SetHatExplanationString(int i, int j) const {
    const HatSetInfo* set = At(normalHatSetInfo, i);
    if (!set || j < 0 || j > 2) return "";
    const int h = set->hatNum[static_cast<std::size_t>(j)];
    const HatProperty* hat = At(normalHatPro, h);
    if (!hat) return "";
    const int lang = Lang();
    std::string s = FillText(Say("hatHealthBonus", lang), "value", Format0(hat->hpEfficient * 100.0f));
    // These two hats show a fixed line about random cards in place of their own card list.
    if (h == 37 || h == 74) return s + "\n" + Say("hatRandomThree", lang);
    const CardManager* cm = cardManager.get();
    for (int n : hat->cardAbilityNum) {
        const CardManager::CardProperty* card = cm ? At(cm->cardProperty, n) : nullptr;
        // A card that cannot be found still gets its line, with "?" for the name.
        s += "\n" + (card ? NameIn(*card, lang) : std::string("?")) + " +1";
    }
    return s;
}

// Refreshes every set from the owned hats and must run before IncreaseUpgradeAbilityByHatSetBonus,
// which reads hatSetCollected. Every owned hat gets the plain wear text here; SetWearButton writes
// the equipped one, so marking the worn hat comes afterwards.
void ShopManager::SetHatPossess() {
    DataManager* p = DataManager::Instance();
    if (!p) return;
    const int lang = Lang();
    // A hat number outside the saved list counts as not owned.
    auto owns = [&](int h) {
        return h >= 0 && h < static_cast<int>(p->getNormalHat.size()) &&
               p->getNormalHat[static_cast<std::size_t>(h)];
    };
    for (std::size_t i = 0; i < normalHatSetInfo.size(); ++i) {
        HatSetInfo& set = normalHatSetInfo[i];
        HatSetList* w = i < normalHatList.size() ? &normalHatList[i] : nullptr;
        int owned = 0;
        for (std::size_t j = 0; j < 3; ++j) {
            const int h = set.hatNum[j];
            const bool has = owns(h);
            if (has) ++owned;
            // A set without widgets is still counted, because its bonus depends on hatSetCollected
            // and not on what is shown.
            if (!w) continue;
            // The black tint leaves only the outline of a hat the player does not own.
            if (Image* img = w->hatImage[j].get()) img->color = has ? Color{1, 1, 1, 1} : Color{0, 0, 0, 1};
            const HatProperty* hat = At(normalHatPro, h);
            SetLangText(w->titleText[j].get(), has && hat ? NameIn(*hat, lang) : Say("hatUnknown", lang),
                        lang);
            SetLangText(w->explanationText[j].get(),
                        has ? SetHatExplanationString(static_cast<int>(i), static_cast<int>(j))
                            : Say("hatUnknown", lang),
                        lang);
            SetLangText(w->equippedText[j].get(), has ? Say("hatWear", lang) : std::string(), lang);
            if (Button* b = w->equippedButton[j].get()) b->interactable = has;
        }
        set.hatSetCollected = owned == 3;
        if (!w) continue;
        if (Text* left = w->setBonusLeftText.get()) {
            left->color = set.hatSetCollected ? hatSetActiveColor : hatSetDisabledColor;
            SetLangText(left,
                        FillText(FillText(Say("hatSetEfficiency", lang), "name",
                                          UpgradeName(set.hatSetBonusNum, lang)),
                                 "value", Format0(set.hatSetBonusAmount * 100.0f)),
                        lang);
        }
        SetUiText(w->setBonusRightText, std::to_string(owned) + "/3");
    }
}

void ShopManager::IncreaseUpgradeAbilityByHatSetBonus() {
    // Cleared first, so repeated calls do not add up and a daily run starts with no bonus. Sets
    // that share a row do add up: 0.1 and 0.05 give it 0.15.
    for (auto& r : upgradePro) r.currentHatSetBonusAmount = 0;
    if (DailyRun::active) return;  // the daily run's standard loadout has no hat set bonus
    for (const auto& set : normalHatSetInfo)
        if (set.hatSetCollected)
            if (UpgradeProperty* r = At(upgradePro, set.hatSetBonusNum))
                r->currentHatSetBonusAmount += set.hatSetBonusAmount;
}

// Picture 1 is the worn state and 0 the other. If that picture is missing, the old one stays but
// the text still changes.
void ShopManager::SetWearButton(int set, int slot, bool worn) {
    HatSetList* w = At(normalHatList, set);
    if (!w || slot < 0 || slot > 2) return;
    const int lang = Lang();
    if (Button* b = w->equippedButton[static_cast<std::size_t>(slot)].get())
        if (Image* img = b->gameObject()->GetComponent<Image>())
            if (const SpriteRef* s = At(wearButtonStateSprite, worn ? 1 : 0)) img->sprite = *s;
    SetLangText(w->equippedText[static_cast<std::size_t>(slot)].get(),
                Say(worn ? "hatEquipped" : "hatWear", lang), lang);
}

void ShopManager::HatEquippedButtonClicked(int hatNumber) {
    if (notPlaySFXFirst) Sound(&SoundManager::ClickSound);
    notPlaySFXFirst = true;
    // A saved number that is no hat (damaged data) leaves the worn hat as it is.
    if (hatNumber >= static_cast<int>(normalHatPro.size())) return;
    // Resets the old button while row and column still point to it; CheckCurrentRowColumn
    // overwrites them below.
    if (row >= 0) SetWearButton(row, column, false);
    DataManager* p = DataManager::Instance();
    if (!p) return;
    // Written before UpgradeAbilityApply, whose health value depends on the worn hat read from the
    // profile.
    p->wearHatNumber = hatNumber;
    if (hatNumber >= 0) {
        // The worn picture comes from the hatSprite list, not from HatProperty::hatSprite, which
        // the set rows use. A hat missing from the list clears the previous picture.
        const SpriteRef* worn = At(hatSprite, hatNumber);
        const SpriteRef picture = worn ? *worn : SpriteRef();
        if (Image* img = playerHatUIImage.get()) {
            img->sprite = picture;
            img->color.a = 1;  // the preview stands invisible until a hat is worn
        }
        if (SpriteRenderer* sr = playerHatSpriteRenderer.get()) sr->sprite = picture;
        if (SpriteRenderer* sr = lobbyHatSpriteRenderer.get()) sr->sprite = picture;
    }
    CheckCurrentRowColumn(hatNumber);
    if (row >= 0) SetWearButton(row, column, true);
    UpgradeAbilityApply();
    SetUpgradeExplanationText();
}

// Finds the button for a hat; the first match wins. If set 1 holds hats 3, 4 and 5, hat 5 gives
// row 1 and column 2.
void ShopManager::CheckCurrentRowColumn(int hatNumber) {
    for (std::size_t i = 0; i < normalHatSetInfo.size(); ++i)
        for (std::size_t j = 0; j < 3; ++j)
            if (normalHatSetInfo[i].hatNum[j] == hatNumber) {
                row = static_cast<int>(i);
                column = static_cast<int>(j);
                return;
            }
}

}  // namespace qv
