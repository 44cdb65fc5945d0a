#include "player/MotherMaggot.h"

#include "platform/physics/Physics2D.h"
#include "player/Player.h"
#include "run/GameManager.h"
#include "run/Tags.h"
#include "world/Edible.h"

namespace qv {

QV_DEFINE_FIELDS(MotherMaggot);

void MotherMaggot::OnTriggerEnter2D(Collider2D& other) {
    GameObject* o = other.gameObject();
    // Already taken this frame by the creature or by an earlier contact: nothing left to eat.
    if (o->destroyed() || !o->activeInHierarchy()) return;
    Player* p = player.get();
    if (o->CompareTag(tags::EnemyProjectile)) o->SetActive(false);
    if (o->CompareTag(tags::Edible)) {
        // Whatever its armour, at once, without the swallow or a sound; the creature's Eat makes
        // the food count exactly as the creature's own.
        if (Edible* e = o->GetComponent<Edible>(); e && p) p->Eat(*e);
        engine().Destroy(o);
    }
    if (o->CompareTag(tags::Box)) {
        if (GameManager* gm = gameManager.get()) gm->getBoxNumber += 1;
        engine().Destroy(o);
    }
    if (o->CompareTag(tags::ObjectPoolEdible)) {
        if (Edible* e = o->GetComponent<Edible>(); e && p) p->Eat(*e);
        o->SetActive(false);
    }
    if (o->CompareTag(tags::Hazard)) engine().Destroy(o);
    if (o->CompareTag(tags::AirSupport)) engine().Destroy(o);
}

void MotherMaggot::DisableObject() {
    if (GameManager* gm = gameManager.get()) gm->MotherMaggotBoostEnd();
    gameObject()->SetActive(false);
}

}  // namespace qv
