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
    struct BoxcardList {
        ObjRef boxCard;
        CompRef<Image> cardBGImage;
        CompRef<Image> cardItemImage;
        ObjRef nameTextGB;
        CompRef<Text> nameText;
        ObjRef goldTextGB;
        CompRef<Text> goldText;
        CompRef<Button> cardButton;
        int selectedNumber = 0;  // 0 gold, 1 consumable item, 2 hat
        double rewardGold = 0;
        int consumableItemNumber = 0;
        int hatNumber = 0;
        static void Describe(RecordBuilder<BoxcardList>& r) {
            r.field("boxCard", &BoxcardList::boxCard)
                .field("cardBGImage", &BoxcardList::cardBGImage)
                .field("cardItemImage", &BoxcardList::cardItemImage)
                .field("nameTextGB", &BoxcardList::nameTextGB)
                .field("nameText", &BoxcardList::nameText)
                .field("goldTextGB", &BoxcardList::goldTextGB)
                .field("goldText", &BoxcardList::goldText)
                .field("cardButton", &BoxcardList::cardButton)
                .field("selectedNumber", &BoxcardList::selectedNumber)
                .field("rewardGold", &BoxcardList::rewardGold)
                .field("consumableItemNumber", &BoxcardList::consumableItemNumber)
                .field("hatNumber", &BoxcardList::hatNumber);
        }
    };

    ObjRef showBoxPanel;
    ObjRef boxcardPanel;
    CompRef<GameManager> gameManager;
    CompRef<ShopManager> shopManager;
    CompRef<TutorialManager> tutorialManager;
    float rotationSpeed = 4;  // degrees per second of real time
    std::vector<BoxcardList> boxcardList = std::vector<BoxcardList>(4);
    std::vector<SpriteRef> cardBG;  // 0 back, 1 gold, 2 consumable, 3 hat
    std::vector<SpriteRef> goldSprite;
    std::vector<SpriteRef> consumableItemSprite;
    std::vector<std::string> consumableItemKorName, consumableItemEngName, consumableItemRomName, consumableItemChsName;
    float goldProbability = 0.35f;
    float consumableItemProbability = 0.35f;
    float minimumRewardGold = 25;
    std::vector<int> hatValueBoundary = std::vector<int>(8, 0);
    std::vector<int> goldHatValueBoundary = std::vector<int>(8, 38);

    void ShowBox(int repeatNumber, bool isResult);
    void ShuffleCard();
    void ClickVeiledBoxcard(int number);
    void CloseBoxcardPanel();

    static float ReturnGateLevelIncreaseFactor(int level);
    int SelectHatByGateLevel();
    double ChangeHatToGold(int hatNumber);
    void AchieveReward(int number);

    int selectedCardNumber() const { return selectedCardNumber_; }
    int repeatNum() const { return repeatNum_; }

    static void Describe(TypeBuilder<BoxcardManager>& t);

private:
    Routine TurnCard(int number);
    void ShowFront(int number);
    void DealTutorialCards();
    void DealGold(int number);
    void DealConsumable(int number, int kind);
    void DealHat(int number, int hat);
    std::string ConsumableName(int kind, int lang) const;
    float GateFactor() const;
    void TellTutorial(const char* method);

    int selectedCardNumber_ = 0;
    int repeatNum_ = 1;
    bool openBoxByResult_ = false;
    // Per card: its turn, and whether its reward is granted, so closing never leaves one half done.
    std::vector<RoutineHandle> turns_ = std::vector<RoutineHandle>(4);
    std::vector<bool> granted_ = std::vector<bool>(4, false);
};

}  // namespace qv
