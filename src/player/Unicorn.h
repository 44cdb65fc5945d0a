#pragma once
// The unicorn horn on the creature's head: knocks back every enemy it touches.
#include "platform/core/Engine.h"

namespace qv {

class Unicorn : public Component {
    QV_COMPONENT(Unicorn)
  public:
    float knockbackAmount = 20;
    QV_FIELD(knockbackAmount);

    void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace qv
