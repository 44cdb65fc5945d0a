#pragma once
// The found box: lies on the floor, scrolls with it, counts once when the creature touches it.
#include "platform/core/Engine.h"

namespace qv {

class Box : public Component {
    QV_COMPONENT(Box)
  public:
    void Update() override;
    void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace qv
