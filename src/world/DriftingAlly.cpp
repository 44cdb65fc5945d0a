/*
 * Runs a random drift inside a rectangle as an endless coroutine and keeps the drawing order in
 * step with height. InitSortLayerOrder has to run before Movement, because the re-sort after each
 * leg works from the orders recorded there.
 */
#include "world/DriftingAlly.h"

#include <algorithm>

#include "platform/draw/SpriteRenderer.h"
#include "world/Edible.h"

namespace qv {

QV_DEFINE_FIELDS(DriftingAlly);

void DriftingAlly::InitSortLayerOrder() {
    Edible::RecordSortLayers(*gameObject(), spriteRenderers, originalSortLayer);
    ChangeSortLayerOrder();
}

void DriftingAlly::ChangeSortLayerOrder() {
    Edible::ApplySortLayers(transform().position().y, spriteRenderers, originalSortLayer);
}

Vec3 DriftingAlly::Held(Vec3 p) const {
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow: with minX 3 and maxX 1, x becomes 3.
    p.x = std::clamp(p.x, minX, std::max(minX, maxX));
    p.y = std::clamp(p.y, minY, std::max(minY, maxY));
    return p;
}

Routine DriftingAlly::Movement() {
    Random& rng = engine().random();
    for (;;) {
        // One sign for both axes: each leg goes up and right, or down and left.
        const float sign = rng.Range(0.0f, 1.0f) > 0.5f ? -1.0f : 1.0f;
        const float v = sign * moveSpeed * rng.Range(0.7f, 1.3f);
        const float h = sign * moveSpeed * rng.Range(0.7f, 1.3f);
        const float rest = rng.Range(0.5f * restTime, 1.5f * restTime);
        const float legSeconds = rng.Range(1.5f, 2.5f);
        for (float t = 0; t < legSeconds;) {
            const float dt = engine().time().deltaTime;
            // This speed factor is zero at both ends of the leg and peaks at legSeconds squared
            // over 4 halfway: 1 for a leg of 2 seconds.
            const float f = t * (legSeconds - t);
            Vec3 p = transform().position();
            p.x += f * h * dt;
            p.y += f * v * dt;
            t += dt;
            const bool outside = p.x > maxX || p.x < minX || p.y > maxY || p.y < minY;
            transform().SetPosition(outside ? Held(p) : p);
            co_await NextFrame{};
        }
        // The order is refreshed once per leg, so it keeps its old value while the ally is moving.
        ChangeSortLayerOrder();
        co_await WaitGame{rest};
    }
}

}  // namespace qv
