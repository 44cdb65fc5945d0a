/*
 * Hands each object that enters its trigger to the shared companion hit helper, with
 * knockbackAmount.
 */
#include "player/RottenMaggot.h"

#include "platform/physics/Physics2D.h"
#include "player/CompanionHit.h"

namespace qv {

QV_DEFINE_FIELDS(RottenMaggot);

void RottenMaggot::OnTriggerEnter2D(Collider2D& other) {
    BurnBulletOrKnockBack(*other.gameObject(), knockbackAmount, transform());
}

}  // namespace qv
