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
    QV_FIELD(leftMoveSpeed, qv::InRange(-1000, 1000));
    float damage = 5;
    QV_FIELD(damage);
    bool upDownMovement = false;
    QV_FIELD(upDownMovement);
    float upDownSpeed = 5;
    QV_FIELD(upDownSpeed, qv::InRange(-1000, 1000));
    std::vector<int32_t> originalSortLayer;
    QV_STATE(originalSortLayer);
    std::vector<CompRef<SpriteRenderer>> spriteRenderers;
    QV_STATE(spriteRenderers);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(Collider2D& other) override;

    void InitSortLayerOrder();
    QV_METHOD(InitSortLayerOrder);
    void ChangeSortLayerOrder();
    QV_METHOD(ChangeSortLayerOrder);

  private:
    Routine MoveUpDown();
    CompRef<GameManager> gameManager;
    QV_STATE(gameManager);
};

}  // namespace qv
