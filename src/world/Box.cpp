/*
 * Scrolls a box with the floor and settles its two ways out. The player's touch plays a sound and
 * adds one to the count in GameManager; the end line removes the box uncounted.
 */
#include "world/Box.h"

#include "platform/physics/Physics2D.h"
#include "presentation/SoundManager.h"
#include "run/GameManager.h"
#include "run/Tags.h"

namespace qv {

QV_DEFINE_FIELDS(Box);

void Box::Update() {
    transform().Translate({-GameManager::playerMoveSpeed * engine().time().deltaTime, 0, 0});
}

void Box::OnTriggerEnter2D(Collider2D& other) {
    GameObject* o = other.gameObject();
    if (o->CompareTag(tags::Player)) {
        // A second contact in the same frame must not count the box twice.
        if (gameObject()->destroyed()) return;
        if (SoundManager* s = SoundManager::Instance()) s->SuccessSound();
        if (GameObject* gm = engine().Find("GameManager"))
            if (GameManager* g = gm->GetComponent<GameManager>()) g->getBoxNumber += 1;
        // Marks the box destroyed, which the check above tests on a second contact.
        engine().Destroy(gameObject());
    } else if (o->CompareTag(tags::EndLine)) {
        engine().Destroy(gameObject());
    }
}

}  // namespace qv
