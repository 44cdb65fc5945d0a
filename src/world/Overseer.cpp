/*
 * Runs the ally's firing cycle: the beam stays hidden for coolTime, then shows for fireSeconds,
 * over and over. OnEnable starts this cycle together with the drifting movement, while ChangeLaser
 * may alter the beam's picture and collider at any point in it. Missing references are skipped, so
 * the cycle keeps its timing without a beam, sprite or sound.
 */
#include "world/Overseer.h"

#include "platform/draw/SpriteRenderer.h"
#include "platform/physics/Physics2D.h"
#include "presentation/SoundManager.h"

namespace qv {

QV_DEFINE_FIELDS(Overseer);

float Overseer::BeamWidth(int32_t level) {
    switch (level) {
        case 0:
            return 0.27f;
        case 1:
            return 0.6f;
        case 2:
            return 1.1f;
        default:
            return 0;
    }
}

void Overseer::OnEnable() {
    // Hiding the ally stops its routines; they start again whenever it is shown.
    StartCoroutine(Movement());
    StartCoroutine(ShootLaser());
    if (!started) InitSortLayerOrder();
    started = true;
}

void Overseer::ChangeLaser(int32_t level) {
    const float width = BeamWidth(level);
    if (width <= 0) return;
    // A negative level has already returned above, so the cast cannot wrap to a huge index.
    if (static_cast<std::size_t>(level) < laserSprite.size())
        if (GameObject* beam = laser.get())
            if (SpriteRenderer* sr = beam->GetComponent<SpriteRenderer>())
                sr->sprite = laserSprite[static_cast<std::size_t>(level)];
    if (BoxCollider2D* box = laserBoxcollider.get()) box->size = {beamLength, width};
}

void Overseer::ShowSprite(std::size_t i) {
    if (SpriteRenderer* sr = overseerSpriteR.get())
        if (i < overseerSprite.size()) sr->sprite = overseerSprite[i];
}

Routine Overseer::ShootLaser() {
    for (;;) {
        // Hiding the ally in mid-shot can leave the beam on, so a restarted cycle goes back to
        // rest first.
        ShowSprite(0);
        if (GameObject* beam = laser.get()) beam->SetActive(false);
        co_await WaitGame{coolTime};
        if (SoundManager* s = SoundManager::Instance()) s->LaserSound();
        ShowSprite(1);
        if (GameObject* beam = laser.get()) beam->SetActive(true);
        co_await WaitGame{fireSeconds};
    }
}

}  // namespace qv
