#pragma once
// The enemy carrier: flies in 2 units/s faster than the world, drops 3 or 4 soldiers under
// itself, and leaves at the end line (without that a carrier would stay in the world for good).
#include <vector>

#include "platform/core/Engine.h"

namespace qv {

class GameManager;

class AirSupport : public Component {
    QV_COMPONENT(AirSupport)
  public:
    float leftMoveSpeed = 2;
    QV_FIELD(leftMoveSpeed, qv::InRange(-1000, 1000));
    std::vector<TemplateRef> spawnEnemy;
    QV_FIELD(spawnEnemy);
    ObjRef spawnPos;
    QV_FIELD(spawnPos);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(Collider2D& other) override;

  private:
    bool Quiet() const;  // puff, boost or mother maggot: no sound, no drops
    Routine Drop();
    CompRef<GameManager> gameManager;
    QV_STATE(gameManager);
};

}  // namespace qv
