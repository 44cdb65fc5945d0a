/*
 * Moves the gate marker by the shared static run speed, keeping it in step with whatever else
 * reads playerMoveSpeed, and reacts to triggers by tag.
 */
#include "run/LevelFlag.h"

#include "platform/draw/WorldText.h"
#include "platform/physics/Physics2D.h"
#include "presentation/NumberFormat.h"
#include "presentation/SoundManager.h"
#include "run/GameManager.h"
#include "run/Tags.h"

namespace qv {

QV_DEFINE_FIELDS(LevelFlag);

void LevelFlag::Update() {
    // Scaled by the frame time: speed 5 over 0.02 s shifts it 0.1 to the left.
    transform().Translate({-GameManager::playerMoveSpeed * engine().time().deltaTime, 0, 0});
}

void LevelFlag::ShowDistance(float metres) {
    if (WorldText* sign = gameObject()->GetComponentInChildren<WorldText>(true))
        sign->text = Format0(metres) + "m";
}

void LevelFlag::OnTriggerEnter2D(Collider2D& other) {
    GameObject* go = other.gameObject();
    if (go->CompareTag(tags::Player)) {
        if (SoundManager* s = SoundManager::Instance()) s->BarricadePassSound();
    } else if (go->CompareTag(tags::EndLine)) {
        engine().Destroy(gameObject());
    }
}

}  // namespace qv
