/*
 * Runs a rocket through three phases: approach, a shaking hold, and a dash. The coroutine
 * WaitAndDash, started once in Start, changes phase by writing moveSpeed, while Update removes the
 * rocket once it is past removeXPos. Awake looks up the game manager that the damage scaling, the
 * boost check and the hit handling share.
 */
#include "world/Rocket.h"

#include <cmath>

#include "persistence/DataManager.h"
#include "platform/physics/Physics2D.h"
#include "presentation/SoundManager.h"
#include "run/DailyRun.h"
#include "run/GameManager.h"
#include "world/Enemy.h"

namespace qv {

QV_DEFINE_FIELDS(Rocket);

void Rocket::Awake() {
    Edible::Awake();
    if (GameObject* gm = engine().Find("GameManager"))
        gameManager = CompRef<GameManager>(gm->GetComponent<GameManager>());
}

void Rocket::Start() {
    Edible::Start();
    if (GameManager* gm = gameManager.get()) {
        DataManager* profile = DataManager::Instance();
        float gate = profile ? static_cast<float>(DailyRun::WorldGateLevel(*profile)) : 0.0f;
        // Scaled once, from the distance at this moment, so the damage stays fixed for the
        // rocket's whole life. Without a profile the gate is 0.
        explosionDamage = Enemy::ScaleByDistance(explosionDamage, gm->distance, gm->enemyDamageRate, gate);
    }
    StartCoroutine(WaitAndDash());
}

void Rocket::Update() {
    Edible::Update();
    if (transform().position().x < removeXPos) engine().Destroy(gameObject());
}

Routine Rocket::WaitAndDash() {
    while (transform().position().x > waitXPos) co_await NextFrame{};
    GameManager* gm = gameManager.get();
    // During the start boost there is no time to wait: it comes at once, silently.
    if (gm && gm->boostState) {
        // The minus sign turns the positive dashSpeed into the leftward dash: 10 becomes -10.
        moveSpeed = -dashSpeed;
        co_return;
    }
    float timer = 0;
    for (;;) {
        // Checked before the hold step, so a waitTime of 0 or less dashes at once, with the sound
        // but no shake.
        if (timer >= waitTime) {
            if (SoundManager* s = SoundManager::Instance()) s->RocketStartSound();
            moveSpeed = -dashSpeed;
            co_return;
        }
        // The shake is not multiplied by deltaTime, so without this check a stopped game would
        // still shift the rocket every frame. The timer stands still as well.
        if (engine().timeScale() > 0) {
            // Written anew each frame so that the hold follows a changing scroll speed.
            moveSpeed = GameManager::playerMoveSpeed;
            // A per-frame displacement, so the shake looks the same at any scroll speed.
            float shake = std::sin(static_cast<float>(engine().time().time) * shakeSpeed) * shakeAmount;
            transform().Translate({shake, 0, 0});
            timer += engine().time().deltaTime;
        }
        co_await NextFrame{};
    }
}

void Rocket::OnTriggerEnter2D(Collider2D& other) {
    if (!other.gameObject()->CompareTag("Player")) return;
    GameManager* gm = gameManager.get();
    if (!gm) return;
    // These states suppress only the blast picture; the damage call below is made regardless. The
    // rocket is not destroyed here and flies on until Update removes it.
    if (!gm->puffState && !gm->boostState && !gm->motherMaggotSummonState)
        gm->ActiveExplosionEffect(transform().position(), 1);
    gm->TakeDamage(explosionDamage);
}

}  // namespace qv
