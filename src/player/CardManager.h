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

// The number of the card an object shows; the card's button passes the same number.
class CardInfo : public Component {
    QV_COMPONENT(CardInfo)
public:
    int cardNumber = 0;
    static void Describe(TypeBuilder<CardInfo>& t) { t.field("cardNumber", &CardInfo::cardNumber); }
};

class CardManager : public Component {
    QV_COMPONENT(CardManager)
public:
    static constexpr int kCardCount = 21;
    // Cards from this number on are one-off cards: their titles show no level.
    static constexpr int kFirstOneOffCard = 17;
    static constexpr int kMotherMaggotCard = 17;

    struct CardProperty {
        std::string korName, engName, romName, chsName;
        int currentCardLevel = 0;
        int maxCardLevel = 5;
        float increaseAmount = -1;
        std::string korExplanation, engExplanation, romExplanation, chsExplanation;
        static void Describe(RecordBuilder<CardProperty>& r) {
            r.field("korName", &CardProperty::korName)
                .field("engName", &CardProperty::engName)
                .field("romName", &CardProperty::romName)
                .field("chsName", &CardProperty::chsName)
                .field("currentCardLevel", &CardProperty::currentCardLevel)
                .field("maxCardLevel", &CardProperty::maxCardLevel)
                .field("increaseAmount", &CardProperty::increaseAmount)
                .field("korExplanation", &CardProperty::korExplanation)
                .field("engExplanation", &CardProperty::engExplanation)
                .field("romExplanation", &CardProperty::romExplanation)
                .field("chsExplanation", &CardProperty::chsExplanation);
        }
    };

    // A card's place in the panel: the card object (with a Button and a CardInfo) and its texts.
    struct CardList {
        ObjRef cardObject;
        CompRef<Text> cardTitleText;
        CompRef<Text> cardExplanationText;
        static void Describe(RecordBuilder<CardList>& r) {
            r.field("cardObject", &CardList::cardObject)
                .field("cardTitleText", &CardList::cardTitleText)
                .field("cardExplanationText", &CardList::cardExplanationText);
        }
    };

    CompRef<Text> cardPanelTitleText;
    CompRef<GridLayoutGroup> gridlayoutGroup;
    std::vector<ObjRef> cardDestroyedObject;
    std::vector<CardProperty> cardProperty = std::vector<CardProperty>(kCardCount);
    std::vector<CardList> cardList;
    ObjRef cardPanel;
    CompRef<Player> player;
    ObjRef carpace;
    std::vector<SpriteRef> carpaceSprite;
    std::vector<ObjRef> unicorn;
    ObjRef hedgehog;
    std::vector<SpriteRef> hedgehogSprite;
    ObjRef tongue;
    ObjRef syringe;
    std::vector<SpriteRef> syringeSprite;
    ObjRef rottenMaggot;
    std::vector<SpriteRef> rottenMaggotSprite;
    ObjRef magnetSprite;
    std::vector<SpriteRef> magnetRealSprite;
    ObjRef magnet;
    CompRef<CircleCollider2D> magnetCollider;
    ObjRef overseer;
    ObjRef infestor;
    std::vector<ObjRef> orbitingTeratoma;
    std::vector<ObjRef> orbitingSpine;
    ObjRef motherMaggot;
    float syringeDefenseUpAmount = 0;
    bool rottenMaggotInvincibile = false;
    // The object whose rain-of-flesh component showers the meat.
    ObjRef rainOfFlesh;
    FontRef arialFont;

    void Awake() override;
    void Start() override;

    bool IsCardPanelShowing() const { return cardPanel && cardPanel->activeInHierarchy(); }
    void SetCardText();
    void ShuffleAndShowCard();
    void SelectCardAndApplyAbility(int num);
    void ApplyCardAbility(int num);
    void ActivateSyringe();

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

    static void Describe(TypeBuilder<CardManager>& t);

private:
    void SetOrbitPosition(int orbitNumber, const std::vector<ObjRef>& orbitGB);
    void SetCardButtons(bool interactable);
    Routine CardButtonGuard();
    Routine CloseCardPanel();
    Routine SyringeEffect();
    Routine RottenMaggotEffect();
    GameManager* run();

    std::vector<ObjRef> tempCardArray;
    std::vector<CompRef<Button>> cardButton;
    std::vector<int> selectedCardNumber = std::vector<int>(3, -1);
    CompRef<GameManager> gameManager;
    bool syringeActivate = false;
    float syringeSpeedUpAmount = 0;
    float originalSpeed = 0;
    bool isSyringeEffectActivate = false;
    float rottenMaggotRemainTime = 0;
    bool rottenMaggotActivate = false;
    // Cards shown in this panel (three, or fewer when fewer can be offered).
    int shownCount_ = 0;
    // A choice is taken only once the button guard is over and until one card is chosen, even
    // from a click that bypasses the buttons' interactable state.
    bool acceptingChoice_ = false;
    RoutineHandle guardCor_;
};

}  // namespace qv
