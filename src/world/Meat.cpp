/*
 * Gives a piece a random picture at each activation and throws it in a short burst on request.
 * StartCorSpiltMeat should follow activation and placement, since the burst starts from the
 * current position.
 */
#include "world/Meat.h"

#include "platform/draw/SpriteRenderer.h"
#include "world/Edible.h"

namespace qv {

QV_DEFINE_FIELDS(Meat);

void Meat::Awake() { edible = CompRef<Edible>(GetComponent<Edible>()); }

void Meat::OnEnable() {
    // Without pictures the renderer keeps its sprite, and no index is drawn from an empty range.
    if (meatImage.empty()) return;
    const int k = engine().random().Range(0, static_cast<int>(meatImage.size()));
    if (SpriteRenderer* sr = spriteR.get()) sr->sprite = meatImage[static_cast<std::size_t>(k)];
}

void Meat::StartCorSpiltMeat() { StartCoroutine(SplitMeat()); }

Routine Meat::SplitMeat() {
    Random& rng = engine().random();
    const float sign = rng.Range(0.0f, 1.0f) > 0.5f ? -1.0f : 1.0f;
    const float v = sign * splitSpeed * rng.Range(0.7f, 1.3f);
    const float h = sign * splitSpeed * rng.Range(0.7f, 1.3f);
    // The duration also sets the starting speed factor, 4 x duration squared: 1 for 0.5 seconds
    // but 0.36 for 0.3, so longer bursts start faster too.
    const float duration = rng.Range(0.3f, 0.5f);
    float t = 0;
    while (t < duration) {
        const float dt = engine().time().deltaTime;
        // Fast at first, slowing to a stop at the end of the burst.
        const float f = 4 * (duration * duration - t * t);
        Vec3 p = transform().position();
        p.x += f * h * dt;
        p.y += f * v * dt;
        t += dt;
        if (p.y > maxY)
            p.y = maxY;
        else if (p.y < minY)
            p.y = minY;
        transform().SetPosition(p);
        co_await NextFrame{};
    }
    // The piece has a new height now, so its drawing order is worked out again.
    if (Edible* e = edible.get()) e->ChangeSortLayerOrder();
}

}  // namespace qv
