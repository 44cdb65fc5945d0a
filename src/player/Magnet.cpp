/*
 * Copies the referenced object's position onto this one every frame.
 */
#include "player/Magnet.h"

namespace qv {

QV_DEFINE_FIELDS(Magnet);

void Magnet::Update() {
    if (GameObject* p = playerTransform.get()) transform().SetPosition(p->transform.position());
}

}  // namespace qv
