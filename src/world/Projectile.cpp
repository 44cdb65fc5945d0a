#include "world/Projectile.h"

#include <cmath>

#include "platform/physics/Physics2D.h"
#include "run/GameManager.h"
#include "run/Tags.h"

namespace qv {

QV_DEFINE_FIELDS(Projectile);

void Projectile::OnEnable() {
    if (guided) {
        GameObject* target = engine().Find("Player");
        if (!target) return;
        // Aimed once, at the creature's position at the moment of firing.
        const Vec3 to = target->transform.position() - transform().position();
        transform().localEulerAngles.z = std::atan2(to.y, to.x) * 57.29578f;
    }
    Invoke("DeactiveProjectile", lifetimeSeconds);
}

// A pending lifetime call must not cut a later reuse of this bullet short.
void Projectile::OnDisable() { CancelInvoke(); }

void Projectile::Update() {
    const float dt = engine().time().deltaTime;
    const float a = transform().rotationZ() * 3.14159265f / 180.0f;
    transform().Translate({std::cos(a) * moveSpeed * dt, std::sin(a) * moveSpeed * dt, 0});
    transform().Translate({-GameManager::playerMoveSpeed * dt, 0, 0});
}

void Projectile::OnTriggerEnter2D(Collider2D& other) {
    GameObject* o = other.gameObject();
    if (o->CompareTag(tags::Player)) {
        GameObject* gmo = engine().Find("GameManager");
        GameManager* gm = gmo ? gmo->GetComponent<GameManager>() : nullptr;
        if (gm) gm->TakeDamage(damage);
        gameObject()->SetActive(false);
        // At the creature, not at the bullet: the blast reads as hitting it.
        if (explosionProjectile && gm) gm->ActiveExplosionEffect(o->transform.position(), 2);
    } else if (o->CompareTag(tags::EndLine)) {
        gameObject()->SetActive(false);
    }
}

void Projectile::DeactiveProjectile() { gameObject()->SetActive(false); }

}  // namespace qv
