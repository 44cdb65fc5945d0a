#pragma once
// The giant maggot of the mother-maggot boost: devours everything it touches, and its own charge
// animation ends the boost through DisableObject.
#include "platform/core/Engine.h"

namespace qv {

class GameManager;
class Player;

class MotherMaggot : public Component {
    QV_COMPONENT(MotherMaggot)
  public:
    CompRef<Player> player;
    QV_FIELD(player);
    CompRef<GameManager> gameManager;
    QV_FIELD(gameManager);

    void OnTriggerEnter2D(Collider2D& other) override;
    // Ends the boost and hides the maggot; called by the end of its charge animation.
    void DisableObject();
    QV_METHOD(DisableObject);
};

}  // namespace qv
