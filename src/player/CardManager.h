#pragma once
// The mutation cards: the card table, the card panel and the abilities the cards grant.
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace qv {

class CardManager : public Component {
    QV_COMPONENT(CardManager)
public:
    struct CardProperty {
        std::string korName, engName, romName, chsName;
        int currentCardLevel = 0;
        int maxCardLevel = 5;
        static void Describe(RecordBuilder<CardProperty>& r) {
            r.field("korName", &CardProperty::korName)
                .field("engName", &CardProperty::engName)
                .field("romName", &CardProperty::romName)
                .field("chsName", &CardProperty::chsName)
                .field("currentCardLevel", &CardProperty::currentCardLevel)
                .field("maxCardLevel", &CardProperty::maxCardLevel);
        }
    };

    std::vector<CardProperty> cardProperty = std::vector<CardProperty>(21);
    ObjRef cardPanel;
    bool rottenMaggotInvincibile = false;
    int cardsOffered = 0;

    bool IsCardPanelShowing() const { return cardPanel && cardPanel->activeInHierarchy(); }
    void ShuffleAndShowCard();
    void ApplyCardAbility(int num);
    void ActivateSyringe() {}

    static void Describe(TypeBuilder<CardManager>& t);
};

}  // namespace qv
