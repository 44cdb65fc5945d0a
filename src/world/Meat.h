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
    std::vector<SpriteRef> meatImage;
    float splitSpeed = 10;
    float maxY = 1;
    float minY = -2.8f;
    CompRef<Edible> edible;

    void Awake() override;
    void OnEnable() override;
    // Starts the burst; call after the piece is placed and active.
    void StartCorSpiltMeat();

    static void Describe(TypeBuilder<Meat>& t);

  private:
    Routine SplitMeat();
};

}  // namespace qv
