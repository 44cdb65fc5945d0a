#include "player/Magnet.h"

namespace qv {

void Magnet::Describe(TypeBuilder<Magnet>& t) { t.field("playerTransform", &Magnet::playerTransform); }

void Magnet::Update() {
    if (GameObject* p = playerTransform.get()) transform().SetPosition(p->transform.position());
}

}  // namespace qv
