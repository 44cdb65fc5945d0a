/*
 * Switches touched objects tagged EnemyProjectile off instead of destroying them, and ignores
 * other contacts.
 */
#include "player/Teratoma.h"

#include "platform/physics/Physics2D.h"

namespace qv {

void Teratoma::OnTriggerEnter2D(Collider2D& other) {
    if (other.gameObject()->CompareTag("EnemyProjectile")) other.gameObject()->SetActive(false);
}

}  // namespace qv
