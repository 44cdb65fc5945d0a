/*
 * Behaviour of four small components that the engine drives through its callbacks; they affect
 * other objects only through the engine, by copying templates and destroying objects.
 */
#include "app/DemoComponents.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsTypes.h"

namespace qv::demo {

QV_DEFINE_FIELDS(Scroller);
QV_DEFINE_FIELDS(Spawner);
QV_DEFINE_FIELDS(Bobber);
QV_DEFINE_FIELDS(Eater);

void Scroller::Update() {
    transform().Translate({-speed * engine().time().deltaTime, 0, 0});
    if (transform().position().x < destroyBelowX) engine().Destroy(gameObject());
}

void Bobber::Start() { baseY = transform().localPosition.y; }

void Bobber::Update() {
    // Taken from total game time, not summed per frame, so rounding cannot build up: with period
    // 2, time 0.5 gives pi/2, the top of the swing.
    const double phase = 2 * kPi * engine().time().time / periodSeconds;
    transform().localPosition.y = baseY + amplitude * static_cast<float>(std::sin(phase));
}

void Spawner::Start() { StartCoroutine(Run()); }

Routine Spawner::Run() {
    for (;;) {
        engine().Instantiate(prefab.name, transform().position());
        ++spawned;
        co_await WaitGame{intervalSeconds};
    }
}

void Eater::OnTriggerEnter2D(Collider2D& other) {
    // Counted before the tag test, so contacts includes the objects that are not eaten.
    ++contacts;
    if (!other.gameObject()->CompareTag(eatTag)) return;
    ++eaten;
    engine().Destroy(other.gameObject());
}

void RegisterDemoComponents() {
    RegisterPhysicsTypes();
    RegisterType<Scroller>();
    RegisterType<Bobber>();
    RegisterType<Spawner>();
    RegisterType<Eater>();
}

}  // namespace qv::demo
