#pragma once
// The creature the player steers.
#include "platform/Engine.h"

namespace qv {

class Player : public Component {
    QV_COMPONENT(Player)
public:
    double sumOfGoldThisRound = 0;
    static void Describe(TypeBuilder<Player>& t) { t.field("sumOfGoldThisRound", &Player::sumOfGoldThisRound); }
};

}  // namespace qv
