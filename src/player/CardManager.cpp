#include "player/CardManager.h"

namespace qv {

void CardManager::Describe(TypeBuilder<CardManager>& t) {
    t.field("cardProperty", &CardManager::cardProperty)
        .field("cardPanel", &CardManager::cardPanel)
        .field("rottenMaggotInvincibile", &CardManager::rottenMaggotInvincibile)
        .state("cardsOffered", &CardManager::cardsOffered)
        .method("ShuffleAndShowCard", &CardManager::ShuffleAndShowCard)
        .method("ApplyCardAbility", &CardManager::ApplyCardAbility);
}

// The card panel comes with the cards themselves; until then a level-up is counted only.
void CardManager::ShuffleAndShowCard() { ++cardsOffered; }

void CardManager::ApplyCardAbility(int num) {
    if (num < 0 || num >= static_cast<int>(cardProperty.size())) return;
    ++cardProperty[static_cast<std::size_t>(num)].currentCardLevel;
}

}  // namespace qv
