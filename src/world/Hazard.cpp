/*
 * Drives a hazard that flies left faster than the floor scrolls, may weave between the field's
 * height limits, and hurts the player once on contact. Start fixes its drawing order, scaled
 * damage and speed before any weaving begins. Sideways motion runs in Update and vertical motion
 * in a routine, so the two add up. It is destroyed by the player's touch or the end line.
 */
#include "world/Hazard.h"

#include "persistence/DataManager.h"
#include "platform/draw/SpriteRenderer.h"
#include "platform/physics/Physics2D.h"
#include "run/DailyRun.h"
#include "run/GameManager.h"
#include "world/Edible.h"
#include "world/Enemy.h"

namespace qv {

QV_DEFINE_FIELDS(Hazard);

void Hazard::Awake() {
    if (GameObject* gm = engine().Find("GameManager"))
        gameManager = CompRef<GameManager>(gm->GetComponent<GameManager>());
}

void Hazard::Start() {
    InitSortLayerOrder();
    if (GameManager* gm = gameManager.get()) {
        const DataManager* profile = DataManager::Instance();
        const float gate = profile ? static_cast<float>(DailyRun::WorldGateLevel(*profile)) : 0.0f;
        // Uses the enemies' formula and overwrites the field, so it must run once per hazard.
        damage = Enemy::ScaleByDistance(damage, gm->distance, gm->enemyDamageRate, gate);
    }
    // Spreads hazards of one template apart: a speed of 2 becomes 1.6 to 2.4.
    leftMoveSpeed = engine().random().Range(leftMoveSpeed * 0.8f, leftMoveSpeed * 1.2f);
    if (upDownMovement) StartCoroutine(MoveUpDown());
}

void Hazard::InitSortLayerOrder() {
    Edible::RecordSortLayers(*gameObject(), spriteRenderers, originalSortLayer);
    ChangeSortLayerOrder();
}

void Hazard::ChangeSortLayerOrder() {
    Edible::ApplySortLayers(transform().position().y, spriteRenderers, originalSortLayer);
}

void Hazard::Update() {
    const float dx = (GameManager::playerMoveSpeed + leftMoveSpeed) * engine().time().deltaTime;
    transform().Translate({-dx, 0, 0});
}

Routine Hazard::MoveUpDown() {
    bool up = engine().random().Range(0.0f, 1.0f) < 0.5f;
    bool turned = false;  // two turns in a row (limits crossed over in data): wait a frame
    for (;;) {
        const GameManager* gm = gameManager.get();
        const float top = gm ? gm->maxY : 1.0f, bottom = gm ? gm->minY : -2.8f;
        const float y = transform().position().y;
        // Turning happens in the same frame; the step past a limit is not clamped.
        if (up) {
            if (y < top) {
                transform().Translate({0, upDownSpeed * engine().time().deltaTime, 0});
                turned = false;
                co_await NextFrame{};
            } else {
                // Drawing order is refreshed at the turns alone; between them it stays that of the
                // last limit reached.
                ChangeSortLayerOrder();
                up = false;
                // With top -1, bottom 1 and y 0, both directions turn at once. The second turn in
                // a row waits here or in the other branch; without that wait the loop would never
                // hand control back.
                if (turned) co_await NextFrame{};
                turned = !turned;
                continue;
            }
        } else {
            if (y > bottom) {
                transform().Translate({0, -upDownSpeed * engine().time().deltaTime, 0});
                turned = false;
                co_await NextFrame{};
            } else {
                ChangeSortLayerOrder();
                up = true;
                if (turned) co_await NextFrame{};
                turned = !turned;
                continue;
            }
        }
    }
}

void Hazard::OnTriggerEnter2D(Collider2D& other) {
    GameObject* o = other.gameObject();
    if (o->CompareTag("EndLine")) {
        engine().Destroy(gameObject());
    } else if (o->CompareTag("Player")) {
        // Already hit this frame through another collider: hurt once only.
        if (gameObject()->destroyed()) return;
        if (GameObject* gmo = engine().Find("GameManager"))
            if (GameManager* gm = gmo->GetComponent<GameManager>()) gm->TakeDamage(damage);
        engine().Destroy(gameObject());
    }
}

}  // namespace qv
