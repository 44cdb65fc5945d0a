#pragma once
// An obstacle (wire, spikeball) that comes faster than the floor, may bounce between the
// field's limits, and hurts the creature once.
#include <cstdint>
#include <vector>

#include "platform/core/Engine.h"

namespace qv {

class SpriteRenderer;
class GameManager;

class Hazard : public Component {
    QV_COMPONENT(Hazard)
  public:
    float leftMoveSpeed = 2;
    float damage = 5;
    bool upDownMovement = false;
    float upDownSpeed = 5;
    std::vector<int32_t> originalSortLayer;
    std::vector<CompRef<SpriteRenderer>> spriteRenderers;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(Collider2D& other) override;

    void InitSortLayerOrder();
    void ChangeSortLayerOrder();

    static void Describe(TypeBuilder<Hazard>& t);

  private:
    Routine MoveUpDown();
    CompRef<GameManager> gameManager;
};

}  // namespace qv
