/*
 * Moves a bolt every frame and ends it at the first of three events: passing rightEdgeX, touching
 * a hittable enemy or touching the end line.
 */
#include "player/ThirdEye.h"

#include "platform/physics/Physics2D.h"
#include "player/CompanionHit.h"
#include "run/Tags.h"

namespace qv {

QV_DEFINE_FIELDS(ThirdEye);

void ThirdEye::Update() {
    MoveAlongFacing(transform(), moveSpeed * engine().time().deltaTime);
    const Vec3 p = transform().position();
    if (p.x > rightEdgeX && !gameObject()->destroyed()) engine().Destroy(gameObject());
}

void ThirdEye::OnTriggerEnter2D(Collider2D& other) {
    // A bolt spent in an earlier contact must not hit a second enemy.
    if (gameObject()->destroyed()) return;
    GameObject* o = other.gameObject();
    if (Enemy* enemy = HittableEnemy(*o)) {
        enemy->ExcuteDamagedAndKnockback(knockback, transform(), true);
        engine().Destroy(gameObject());
    } else if (o->CompareTag(tags::EndLine)) {
        engine().Destroy(gameObject());
    }
}

}  // namespace qv
