/*
 * Drives a tank that fires missiles from a coroutine and deals contact damage of its own. Start
 * settles the speed and both damage values before it launches Shoot, so the first missile already
 * carries the scaled damage. Contact with the player leaves the tank in place; the end line
 * destroys it.
 */
#include "world/Tank.h"

#include "persistence/DataManager.h"
#include "platform/physics/Physics2D.h"
#include "run/DailyRun.h"
#include "run/GameManager.h"
#include "world/Enemy.h"
#include "world/TankMissile.h"

namespace qv {

QV_DEFINE_FIELDS(Tank);

void Tank::Awake() {
    Edible::Awake();
    if (GameObject* gm = engine().Find("GameManager"))
        gameManager = CompRef<GameManager>(gm->GetComponent<GameManager>());
}

void Tank::Start() {
    Edible::Start();
    // Varies the speed by a fifth either way, so tanks of one template differ: a base of 5 gives 4
    // to 6.
    moveSpeed = engine().random().Range(0.8f * moveSpeed, 1.2f * moveSpeed);
    if (GameManager* gm = gameManager.get()) {
        DataManager* profile = DataManager::Instance();
        float gate = profile ? static_cast<float>(DailyRun::WorldGateLevel(*profile)) : 0.0f;
        damage = Enemy::ScaleByDistance(damage, gm->distance, gm->enemyDamageRate, gate);
        explosionDamage = Enemy::ScaleByDistance(explosionDamage, gm->distance, gm->enemyDamageRate, gate);
    }
    StartCoroutine(Shoot());
}

Routine Tank::Shoot() {
    for (;;) {
        GameManager* gm = gameManager.get();
        // Checked before every shot; once the game is over the coroutine ends and does not resume.
        if (gm && gm->gameOver) co_return;
        if (!missile.empty()) {
            // Without a muzzle object the missile starts at the tank's own position.
            Vec3 at = shootPos ? shootPos->transform.position() : transform().position();
            GameObject* m = engine().Instantiate(missile.name, at);
            // Replaces the damage from the missile's template with the tank's scaled value.
            if (TankMissile* tm = m->GetComponent<TankMissile>()) tm->damage = damage;
        }
        // The wait follows the shot, so the first missile leaves without a delay and the next one
        // 3 seconds later by default.
        co_await WaitGame{projectileShootDelay};
    }
}

void Tank::OnTriggerEnter2D(Collider2D& other) {
    GameObject* o = other.gameObject();
    if (o->CompareTag("Player")) {
        if (GameManager* gm = gameManager.get()) {
            gm->ActiveExplosionEffect(transform().position(), 0);
            gm->TakeDamage(explosionDamage);
        }
    } else if (o->CompareTag("EndLine")) {
        engine().Destroy(gameObject());
    }
}

}  // namespace qv
