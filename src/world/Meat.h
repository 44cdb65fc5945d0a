#pragma once
// A piece of meat: picks one of its pictures when it becomes active and can fly apart in a
// short burst when an enemy turns into meat.
#include <vector>

#include "platform/core/Engine.h"

namespace qv {

class SpriteRenderer;
class Edible;

class Meat : public Component {
    QV_COMPONENT(Meat)
  public:
    CompRef<SpriteRenderer> spriteR;
    QV_FIELD(spriteR);
    std::vector<SpriteRef> meatImage;
    QV_FIELD(meatImage);
    float splitSpeed = 10;
    QV_FIELD(splitSpeed, qv::InRange(-1000, 1000));
    float maxY = 1;
    QV_FIELD(maxY);
    float minY = -2.8f;
    QV_FIELD(minY);
    CompRef<Edible> edible;
    QV_STATE(edible);

    void Awake() override;
    void OnEnable() override;
    // Starts the burst; call after the piece is placed and active.
    void StartCorSpiltMeat();
    QV_METHOD(StartCorSpiltMeat);

  private:
    Routine SplitMeat();
};

}  // namespace qv
