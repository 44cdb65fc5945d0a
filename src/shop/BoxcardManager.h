#pragma once
// The found-box card reveal, the one way boxes are handed out: four face-down cards, each turned
// over by a tap and granting gold, a consumable item or a hat (an owned hat turns into gold).
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace qv {

class GameManager;
class ShopManager;
class TutorialManager;

class BoxcardManager : public Component {
    QV_COMPONENT(BoxcardManager)
  public:
    // One card: the objects that draw it, followed by the contents it was last dealt. Of the three
    // content fields after selectedNumber, only those that fit the kind are current; the others
    // may hold values from an earlier deal.
    struct BoxcardList {
        QV_RECORD(BoxcardList)
        ObjRef boxCard;
        QV_FIELD(boxCard);
        CompRef<Image> cardBGImage;
        QV_FIELD(cardBGImage);
        CompRef<Image> cardItemImage;
        QV_FIELD(cardItemImage);
        ObjRef nameTextGB;
        QV_FIELD(nameTextGB);
        CompRef<Text> nameText;
        QV_FIELD(nameText);
        ObjRef goldTextGB;
        QV_FIELD(goldTextGB);
        CompRef<Text> goldText;
        QV_FIELD(goldText);
        CompRef<Button> cardButton;
        QV_FIELD(cardButton);
        int selectedNumber = 0;  // 0 gold, 1 consumable item, 2 hat
        QV_FIELD(selectedNumber);
        // Set at the deal for a gold card, but only at the reveal for a hat that is already owned.
        double rewardGold = 0;
        QV_FIELD(rewardGold);
        int consumableItemNumber = 0;
        QV_FIELD(consumableItemNumber);
        int hatNumber = 0;
        QV_FIELD(hatNumber);
    };

    ObjRef showBoxPanel;
    QV_FIELD(showBoxPanel);
    ObjRef boxcardPanel;
    QV_FIELD(boxcardPanel);
    CompRef<GameManager> gameManager;
    QV_FIELD(gameManager);
    CompRef<ShopManager> shopManager;
    QV_FIELD(shopManager);
    CompRef<TutorialManager> tutorialManager;
    QV_FIELD(tutorialManager);
    float rotationSpeed = 4;  // degrees per second of real time
    QV_FIELD(rotationSpeed, qv::InRange(-100000, 100000));
    std::vector<BoxcardList> boxcardList = std::vector<BoxcardList>(4);
    QV_FIELD(boxcardList);
    std::vector<SpriteRef> cardBG;  // 0 back, 1 gold, 2 consumable, 3 hat
    QV_FIELD(cardBG);
    std::vector<SpriteRef> goldSprite;
    QV_FIELD(goldSprite);
    std::vector<SpriteRef> consumableItemSprite;
    QV_FIELD(consumableItemSprite);
    std::vector<std::string> consumableItemKorName, consumableItemEngName, consumableItemRomName,
        consumableItemChsName;
    QV_FIELD(consumableItemKorName);
    QV_FIELD(consumableItemEngName);
    QV_FIELD(consumableItemRomName);
    QV_FIELD(consumableItemChsName);
    float goldProbability = 0.35f;
    QV_FIELD(goldProbability);
    float consumableItemProbability = 0.35f;
    QV_FIELD(consumableItemProbability);
    float minimumRewardGold = 25;
    QV_FIELD(minimumRewardGold);
    std::vector<int> hatValueBoundary = std::vector<int>(8, 0);
    QV_FIELD(hatValueBoundary);
    std::vector<int> goldHatValueBoundary = std::vector<int>(8, 38);
    QV_FIELD(goldHatValueBoundary);

    void ShowBox(int repeatNumber, bool isResult);
    QV_METHOD(ShowBox);
    void ShuffleCard();
    QV_METHOD(ShuffleCard);
    void ClickVeiledBoxcard(int number);
    QV_METHOD(ClickVeiledBoxcard);
    void CloseBoxcardPanel();
    QV_METHOD(CloseBoxcardPanel);

    static float ReturnGateLevelIncreaseFactor(int level);
    int SelectHatByGateLevel();
    double ChangeHatToGold(int hatNumber);
    void AchieveReward(int number);
    // Puts consumable `kind` on card `number`: its picture and its name in the language.
    void DealConsumable(int number, int kind);

    int selectedCardNumber() const { return selectedCardNumber_; }
    int repeatNum() const { return repeatNum_; }

  private:
    Routine TurnCard(int number);
    Routine CloseAfterTurns();
    void ShowFront(int number);
    void DealTutorialCards();
    void DealGold(int number);
    void DealHat(int number, int hat);
    std::string ConsumableName(int kind, int lang) const;
    float GateFactor() const;
    void TellTutorial(const char* method);

    int selectedCardNumber_ = 0;
    QV_STATE(selectedCardNumber_);
    int repeatNum_ = 1;
    QV_STATE(repeatNum_);
    bool openBoxByResult_ = false;
    QV_STATE(openBoxByResult_);
    // Per card: its turn, and whether its reward is granted, so closing never leaves one half done.
    std::vector<RoutineHandle> turns_ = std::vector<RoutineHandle>(4);
    std::vector<bool> granted_ = std::vector<bool>(4, false);
    RoutineHandle closeAfterTurns_;  // OK was pressed with cards face down: close once they are shown
};

}  // namespace qv
