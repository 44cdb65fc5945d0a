#include "world/AirSupport.h"

#include "platform/physics/Physics2D.h"
#include "presentation/SoundManager.h"
#include "run/GameManager.h"
#include "run/Tags.h"
#include "world/Edible.h"

namespace qv {

QV_DEFINE_FIELDS(AirSupport);

void AirSupport::Awake() {
    if (GameObject* gm = engine().Find("GameManager"))
        gameManager = CompRef<GameManager>(gm->GetComponent<GameManager>());
}

bool AirSupport::Quiet() const {
    const GameManager* gm = gameManager.get();
    return gm && (gm->puffState || gm->boostState || gm->motherMaggotSummonState);
}

void AirSupport::Start() {
    if (!Quiet())
        if (SoundManager* s = SoundManager::Instance()) s->AirSupportSound();
    StartCoroutine(Drop());
}

void AirSupport::Update() {
    const float dx = (GameManager::playerMoveSpeed + leftMoveSpeed) * engine().time().deltaTime;
    transform().Translate({-dx, 0, 0});
}

void AirSupport::OnTriggerEnter2D(Collider2D& other) {
    if (other.gameObject()->CompareTag(tags::EndLine)) engine().Destroy(gameObject());
}

namespace {

// The fall of a dropped soldier. It runs on the soldier itself, so a drop under way finishes even
// when its carrier is removed (eaten by the mother maggot, say): otherwise the soldier would hang
// in the air with its collider off, out of reach of every hit and of the end line.
Routine Descend(Component& enemy, float bottom, float duration) {
    Collider2D* collider = enemy.GetComponent<Collider2D>();
    if (collider) collider->SetEnabled(false);
    for (float elapsed = 0; elapsed < duration && enemy.transform().position().y > bottom;) {
        const float dt = enemy.engine().time().deltaTime;
        enemy.transform().Translate({0, -8 * dt, 0});
        elapsed += dt;
        co_await NextFrame{};
    }
    if (Edible* e = enemy.GetComponent<Edible>()) e->ChangeSortLayerOrder();
    if (collider) collider->SetEnabled(true);
}

}  // namespace

Routine AirSupport::Drop() {
    // The bound is drawn anew at each test: three drops always, a fourth half the time.
    for (int i = 0; i < engine().random().RangeInclusive(3, 4); ++i) {
        if (Quiet() || spawnEnemy.empty()) continue;
        const TemplateRef& pick = spawnEnemy[static_cast<std::size_t>(
            engine().random().Range(0, static_cast<int>(spawnEnemy.size())))];
        const Vec3 at = spawnPos ? spawnPos->transform.position() : transform().position();
        if (GameObject* enemy = engine().Instantiate(pick.name, at))
            if (Edible* e = enemy->GetComponent<Edible>()) {
                const GameManager* gm = gameManager.get();
                const float bottom = gm ? gm->minY : -2.8f;
                e->StartCoroutine(Descend(*e, bottom, engine().random().Range(0.15f, 0.45f)));
            }
        co_await WaitGame{0.3};
    }
}

}  // namespace qv
