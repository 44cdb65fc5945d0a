/*
 * Moves a missile left and destroys it at the player or the end line. Its damage comes from the
 * tank that fires it.
 */
#include "world/TankMissile.h"

#include "platform/physics/Physics2D.h"
#include "run/GameManager.h"
#include "run/Tags.h"

namespace qv {

QV_DEFINE_FIELDS(TankMissile);

void TankMissile::Awake() {
    if (GameObject* gm = engine().Find("GameManager"))
        gameManager = CompRef<GameManager>(gm->GetComponent<GameManager>());
}

void TankMissile::Update() {
    // The two speeds add up: 20 with a scroll speed of 5 moves it 25 units per second, or 0.5 in a
    // frame of 0.02 s.
    transform().Translate({-(moveSpeed + GameManager::playerMoveSpeed) * engine().time().deltaTime, 0, 0});
}

void TankMissile::OnTriggerEnter2D(Collider2D& other) {
    GameObject* o = other.gameObject();
    if (o->CompareTag(tags::Player)) {
        if (GameManager* gm = gameManager.get()) {
            gm->TakeDamage(damage);
            if (!gm->puffState && !gm->boostState && !gm->motherMaggotSummonState)
                gm->ActiveExplosionEffect(transform().position(), 1);
        }
        // Outside the manager check, so the missile goes even when no manager was found.
        engine().Destroy(gameObject());
    } else if (o->CompareTag(tags::EndLine)) {
        engine().Destroy(gameObject());
    }
}

}  // namespace qv
