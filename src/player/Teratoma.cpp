/*
 * Deactivates an object tagged as an enemy projectile when it enters this trigger, without
 * destroying it.
 */
#include "player/Teratoma.h"

#include "platform/physics/Physics2D.h"
#include "run/Tags.h"

namespace qv {

QV_DEFINE_FIELDS(Teratoma);

void Teratoma::OnTriggerEnter2D(Collider2D& other) {
    if (other.gameObject()->CompareTag(tags::EnemyProjectile)) other.gameObject()->SetActive(false);
}

}  // namespace qv
