/*
 * Each shower is a coroutine that picks a random lane and meat size, takes a piece from the pool,
 * gives it the rain's values and hands it to a Fall coroutine of its own. Falls therefore overlap,
 * and one can outlast the shower that started it.
 */
#include "player/RainOfFlesh.h"

#include "presentation/SoundManager.h"
#include "run/GameManager.h"
#include "world/Edible.h"
#include "world/ObjectPooler.h"

namespace qv {

QV_DEFINE_FIELDS(RainOfFlesh);

void RainOfFlesh::RainOfFleshStart() { StartCoroutine(Shower()); }

Routine RainOfFlesh::Shower() {
    // Lists of unequal length use only the lanes that have both ends. With none, the routine ends
    // before it is counted in showers.
    const std::size_t lanes = std::min(startPos.size(), dropPos.size());
    if (lanes == 0) co_return;
    ++showers;
    Random& rng = engine().random();
    for (float elapsed = 0; elapsed <= showerSeconds;) {
        const auto lane = static_cast<std::size_t>(rng.Range(0, static_cast<int>(lanes)));
        const float pause = rng.Range(0.1f, 0.3f);
        const bool small = rng.Range(0.0f, 1.0f) > 0.5f;
        ObjectPooler* pool = ObjectPooler::current;
        GameObject* piece = pool ? (small ? pool->GetPooledSmallMeat() : pool->GetPooledBigMeat()) : nullptr;
        GameObject* from = startPos[lane].get();
        GameObject* to = dropPos[lane].get();
        if (piece && from && to) {
            if (Edible* e = piece->GetComponent<Edible>()) {
                // Whatever the pooled piece gave last time, a raining piece gives the rain's values.
                e->increaseExpAmount = small ? smallMeatExpAmount : bigMeatExpAmount;
                e->recoverHealthAmount = small ? smallMeatHealthAmount : bigMeatHealthAmount;
            }
            // Placed and straightened before activation, so a reused piece does not show up where
            // it last lay.
            piece->transform.SetPosition(from->transform.position());
            piece->transform.localEulerAngles = {};
            piece->SetActive(true);
            StartCoroutine(Fall(ObjRef(piece), from->transform.position(), to->transform.position()));
        }
        // Time passes even when no piece could be dropped, so the loop still ends. Pauses average
        // 0.2 s, which gives about 35 drops in 7 s.
        elapsed += pause;
        co_await WaitGame{pause};
    }
    --showers;
}

Routine RainOfFlesh::Fall(ObjRef piece, Vec3 from, Vec3 to) {
    // Faster scrolling makes the fall faster: at a speed of 8 a piece lands in about 0.42 s.
    for (float t = 0; t <= 1;) {
        // Looked up anew each frame: a piece may be eaten or switched off mid-fall, and then it
        // must not be moved.
        GameObject* p = piece.get();
        if (!p || !p->activeInHierarchy()) break;
        p->transform.SetPosition(Vec3::Lerp(from, to, t));
        t += engine().time().deltaTime * GameManager::playerMoveSpeed * 0.3f;
        co_await NextFrame{};
    }
    if (SoundManager* s = SoundManager::Instance()) s->FlipCardSound();
}

}  // namespace qv
