#pragma once
// The mutation cards: the card table, the level-up panel with its draw and choice, and the
// abilities the cards grant (including the syringe and rotten-maggot timers).
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/ui/Text.h"

namespace qv {

class Button;
class CircleCollider2D;
class GameManager;
class GridLayoutGroup;
class Player;

// The cards by their numbers: the card table's order in the data, the panel's Card0 ... Card20 and
// the numbers the buttons, CardInfo and the saved choices use.
enum class Card : int {
    Carapace = 0,
    SlowMetabolism = 1,
    IronStomach = 2,
    FastEvolution = 3,
    GoldRush = 4,
    UnicornHorn = 5,
    HedgehogSpines = 6,
    LongTongue = 7,
    Syringe = 8,
    Scarabs = 9,
    RottenMaggot = 10,
    ThirdEye = 11,
    Magnet = 12,
    Overseer = 13,
    Infestor = 14,
    Teratomas = 15,
    BoneSpines = 16,
    MotherMaggot = 17,
    RainOfFlesh = 18,
    ExtraLife = 19,
    PuffRefill = 20,
};

// The number of the card an object shows; the card's button passes the same number.
class CardInfo : public Component {
    QV_COMPONENT(CardInfo)
  public:
    int cardNumber = 0;
    QV_FIELD(cardNumber, qv::InRange(0, 20));
};

class CardManager : public Component {
    QV_COMPONENT(CardManager)
  public:
    static constexpr int kCardCount = 21;
    // Cards from this number on are one-off cards: their titles show no level.
    static constexpr int kFirstOneOffCard = static_cast<int>(Card::MotherMaggot);
    static constexpr int kMotherMaggotCard = static_cast<int>(Card::MotherMaggot);

    struct CardProperty {
        QV_RECORD(CardProperty)
        std::string korName, engName, romName, chsName;
        QV_FIELD(korName);
        QV_FIELD(engName);
        QV_FIELD(romName);
        QV_FIELD(chsName);
        int currentCardLevel = 0;
        QV_FIELD(currentCardLevel, qv::AtLeast(0));
        int maxCardLevel = 5;
        QV_FIELD(maxCardLevel, qv::AtLeast(0));
        float increaseAmount = -1;
        QV_FIELD(increaseAmount);
        std::string korExplanation, engExplanation, romExplanation, chsExplanation;
        QV_FIELD(korExplanation);
        QV_FIELD(engExplanation);
        QV_FIELD(romExplanation);
        QV_FIELD(chsExplanation);
    };

    // A card's place in the panel: the card object (with a Button and a CardInfo) and its texts.
    struct CardList {
        QV_RECORD(CardList)
        ObjRef cardObject;
        QV_FIELD(cardObject);
        CompRef<Text> cardTitleText;
        QV_FIELD(cardTitleText);
        CompRef<Text> cardExplanationText;
        QV_FIELD(cardExplanationText);
    };

    CompRef<Text> cardPanelTitleText;
    QV_FIELD(cardPanelTitleText);
    CompRef<GridLayoutGroup> gridlayoutGroup;
    QV_FIELD(gridlayoutGroup);
    std::vector<ObjRef> cardDestroyedObject;
    QV_FIELD(cardDestroyedObject);
    std::vector<CardProperty> cardProperty = std::vector<CardProperty>(kCardCount);
    QV_FIELD(cardProperty);
    std::vector<CardList> cardList;
    QV_FIELD(cardList);
    ObjRef cardPanel;
    QV_FIELD(cardPanel);
    CompRef<Player> player;
    QV_FIELD(player);
    ObjRef carpace;
    QV_FIELD(carpace);
    std::vector<SpriteRef> carpaceSprite;
    QV_FIELD(carpaceSprite);
    std::vector<ObjRef> unicorn;
    QV_FIELD(unicorn);
    ObjRef hedgehog;
    QV_FIELD(hedgehog);
    std::vector<SpriteRef> hedgehogSprite;
    QV_FIELD(hedgehogSprite);
    ObjRef tongue;
    QV_FIELD(tongue);
    ObjRef syringe;
    QV_FIELD(syringe);
    std::vector<SpriteRef> syringeSprite;
    QV_FIELD(syringeSprite);
    ObjRef rottenMaggot;
    QV_FIELD(rottenMaggot);
    std::vector<SpriteRef> rottenMaggotSprite;
    QV_FIELD(rottenMaggotSprite);
    ObjRef magnetSprite;
    QV_FIELD(magnetSprite);
    std::vector<SpriteRef> magnetRealSprite;
    QV_FIELD(magnetRealSprite);
    ObjRef magnet;
    QV_FIELD(magnet);
    CompRef<CircleCollider2D> magnetCollider;
    QV_FIELD(magnetCollider);
    ObjRef overseer;
    QV_FIELD(overseer);
    ObjRef infestor;
    QV_FIELD(infestor);
    std::vector<ObjRef> orbitingTeratoma;
    QV_FIELD(orbitingTeratoma);
    std::vector<ObjRef> orbitingSpine;
    QV_FIELD(orbitingSpine);
    ObjRef motherMaggot;
    QV_FIELD(motherMaggot);
    float syringeDefenseUpAmount = 0;
    QV_FIELD(syringeDefenseUpAmount);
    bool rottenMaggotInvincibile = false;
    QV_FIELD(rottenMaggotInvincibile);
    // The object whose rain-of-flesh component showers the meat.
    ObjRef rainOfFlesh;
    QV_FIELD(rainOfFlesh);
    FontRef arialFont;
    QV_FIELD(arialFont);

    void Awake() override;
    void Start() override;

    bool IsCardPanelShowing() const { return cardPanel && cardPanel->activeInHierarchy(); }
    void SetCardText();
    QV_METHOD(SetCardText);
    void ShuffleAndShowCard();
    QV_METHOD(ShuffleAndShowCard);
    void SelectCardAndApplyAbility(int num);
    QV_METHOD(SelectCardAndApplyAbility);
    void ApplyCardAbility(int num);
    QV_METHOD(ApplyCardAbility);
    void ActivateSyringe();
    QV_METHOD(ActivateSyringe);

    // Forward Fisher-Yates on a fresh generator seeded from the game's random source.
    template <class T>
    std::vector<T>& ShuffleArray(std::vector<T>& array) {
        Random rng(static_cast<uint64_t>(engine().random().RangeInclusive(0, 999)));
        const int n = static_cast<int>(array.size());
        for (int i = 0; i + 1 < n; ++i) {
            const int j = rng.RangeInclusive(i, n - 1);
            std::swap(array[static_cast<std::size_t>(i)], array[static_cast<std::size_t>(j)]);
        }
        return array;
    }

    // The card's title as the panel shows it, in language `languageNum`.
    std::string CardTitle(int num, int languageNum) const;
    // Whether the card may be drawn now: below its maximum, and not the mother maggot while
    // further level-ups wait.
    bool CardOfferable(int num) const;
    const std::vector<int>& selectedCards() const { return selectedCardNumber; }
    bool acceptingChoice() const { return acceptingChoice_; }
    bool syringeActive() const { return syringeActivate; }
    float syringeSpeedUp() const { return syringeSpeedUpAmount; }
    bool syringeBurstRunning() const { return isSyringeEffectActivate; }
    float rottenMaggotSpellSeconds() const { return rottenMaggotRemainTime; }
    bool rottenMaggotStarted() const { return rottenMaggotActivate; }
    float normalSpeed() const { return originalSpeed; }

    static float MagneticRadius(int level);

  private:
    void SetOrbitPosition(int orbitNumber, const std::vector<ObjRef>& orbitGB);
    void SetCardButtons(bool interactable);
    Routine CardButtonGuard();
    Routine CloseCardPanel();
    Routine SyringeEffect();
    Routine RottenMaggotEffect();
    GameManager* run();

    std::vector<ObjRef> tempCardArray;
    QV_STATE(tempCardArray);
    std::vector<CompRef<Button>> cardButton;
    QV_STATE(cardButton);
    std::vector<int> selectedCardNumber = std::vector<int>(3, -1);
    QV_STATE(selectedCardNumber);
    CompRef<GameManager> gameManager;
    QV_STATE(gameManager);
    bool syringeActivate = false;
    QV_STATE(syringeActivate);
    float syringeSpeedUpAmount = 0;
    QV_STATE(syringeSpeedUpAmount);
    float originalSpeed = 0;
    QV_STATE(originalSpeed);
    bool isSyringeEffectActivate = false;
    QV_STATE(isSyringeEffectActivate);
    float rottenMaggotRemainTime = 0;
    QV_STATE(rottenMaggotRemainTime);
    bool rottenMaggotActivate = false;
    QV_STATE(rottenMaggotActivate);
    // Cards shown in this panel (three, or fewer when fewer can be offered).
    int shownCount_ = 0;
    QV_STATE(shownCount_);
    // A choice is taken only once the button guard is over and until one card is chosen, even
    // from a click that bypasses the buttons' interactable state.
    bool acceptingChoice_ = false;
    QV_STATE(acceptingChoice_);
    RoutineHandle guardCor_;
};

}  // namespace qv
