#include "player/Magnet.h"

#include "platform/physics/Physics2D.h"

namespace qv {

void Magnet::Describe(TypeBuilder<Magnet>& t) {
    t.field("playerTransform", &Magnet::playerTransform).field("fieldRing", &Magnet::fieldRing);
}

void Magnet::Update() {
    if (GameObject* p = playerTransform.get()) transform().SetPosition(p->transform.position());
    if (GameObject* ring = fieldRing.get())
        if (const CircleCollider2D* c = GetComponent<CircleCollider2D>()) {
            const float s = c->radius / ringRadius;
            ring->transform.localScale = {s, s, 1};
        }
}

}  // namespace qv
