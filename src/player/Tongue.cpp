#include "player/Tongue.h"

#include "platform/draw/SpriteRenderer.h"
#include "platform/physics/Physics2D.h"
#include "player/CompanionHit.h"
#include "player/Player.h"
#include "presentation/SoundManager.h"
#include "run/GameManager.h"

namespace qv {

QV_DEFINE_FIELDS(Tongue);

namespace {

// One turn of a grabbed enemy: 900 degrees per second for a second. The pull starts one every
// frame, so the spins add up and the enemy whirls faster the longer it is pulled.
Routine Spin(Transform& t, float degreesPerSecond) {
    for (double left = 1; left > 0;) {
        const float dt = t.gameObject()->engine().time().deltaTime;
        t.localEulerAngles.z += degreesPerSecond * dt;
        left -= dt;
        co_await NextFrame{};
    }
}

}  // namespace

void Tongue::Awake() {
    if (!player)
        if (GameObject* p = engine().Find("Player")) player = CompRef<Player>(p->GetComponent<Player>());
}

float Tongue::length() const { return transform().localScale.x; }

void Tongue::OnEnable() {
    if (!measured) {
        // Measured once, at the scale the data gives, before the tongue is drawn in.
        if (const SpriteRenderer* sr = GetComponent<SpriteRenderer>()) spriteLength = sr->WorldBounds().w;
        measured = true;
    }
    // Hiding the tongue stops its routine; showing it again starts the cycle afresh, drawn in.
    backward = false;
    transform().localEulerAngles = {};
    transform().localScale = {0, 1, 1};
    StartCoroutine(Grab());
}

void Tongue::OnDisable() {
    // A held enemy is let go: it drifts with the world again instead of hanging in the air.
    if (Enemy* e = target.get()) e->moveSpeed = 0;
    target = {};
}

void Tongue::Reach(Enemy& e, float dt) {
    const Vec3 to = e.transform().position();
    transform().localEulerAngles.z = FacingAngle(transform().position(), to);
    transform().localScale.x += increaseLengthSpeed * dt;
    if (Distance(transform().position().xy(), to.xy()) - spriteLength * length() >= grabReach) return;
    if (SoundManager* s = SoundManager::Instance()) s->TongueSound();
    // Held at the tip from now on: no drifting, no shooting, eaten at once at the mouth.
    e.moveSpeed = GameManager::playerMoveSpeed;
    e.hp = 1;
    e.eattenInstantly = true;
    e.StopAllCoroutines();
    // A soldier caught while still dropping from a carrier gets its collider back, or the mouth
    // could never eat it.
    if (Collider2D* c = e.GetComponent<Collider2D>()) c->SetEnabled(true);
    backward = true;
}

void Tongue::Pull(Enemy& e, float dt) {
    e.StartCoroutine(Spin(e.transform(), spinDegreesPerSecond));
    if (GameObject* s = e.shadow.get()) s->SetActive(false);
    transform().localScale.x -= increaseLengthSpeed * dt;
    if (GameObject* tip = tonguePoint.get()) e.transform().SetPosition(tip->transform.position());
}

Routine Tongue::Grab() {
    for (;;) {
        co_await WaitGame{coolTime};
        // The nearest enemy coming towards the creature (the tongue's pivot is at its mouth).
        const Vec3 mouth = transform().position();
        target = CompRef<Enemy>(FindHuntTarget(engine(), mouth, mouth.x));
        while (Enemy* e = target.get()) {
            const float dt = engine().time().deltaTime;
            if (!backward) {
                Reach(*e, dt);
            } else {
                Pull(*e, dt);
                if (length() <= 0) {
                    // Drawn fully in and the mouth never met it (it was touching the creature
                    // already, say): the creature eats it here, so a grab always pays.
                    if (Player* p = player.get()) p->Eat(*e);
                    engine().Destroy(e->gameObject());
                    break;
                }
            }
            co_await NextFrame{};
        }
        while (length() > 0) {
            transform().localScale.x -= increaseLengthSpeed * engine().time().deltaTime;
            co_await NextFrame{};
        }
        backward = false;
        transform().localEulerAngles = {};
        transform().localScale = {0, 1, 1};
        target = {};
    }
}

}  // namespace qv
