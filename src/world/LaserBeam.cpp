/*
 * Hands whatever enters the beam to BurnBulletOrKnockBack, with the beam's own transform as the
 * source of the knockback.
 */
#include "world/LaserBeam.h"

#include "platform/physics/Physics2D.h"
#include "player/CompanionHit.h"

namespace qv {

QV_DEFINE_FIELDS(LaserBeam);

void LaserBeam::OnTriggerEnter2D(Collider2D& other) {
    BurnBulletOrKnockBack(*other.gameObject(), knockbackAmount, transform());
}

}  // namespace qv
