/*
 * Moves floor and wall pieces left each frame and sends those past their edge back to the right,
 * so a few pieces make an endless background. StartScrollingBG measures once and starts a single
 * coroutine, which reads GameManager::playerMoveSpeed anew each frame; boosts and the stop at
 * death need no call here.
 */
#include "run/BGMove.h"

#include "platform/draw/SpriteRenderer.h"
#include "run/GameManager.h"

namespace qv {

QV_DEFINE_FIELDS(BGMove);

void BGMove::Start() { Measure(); }

void BGMove::Measure() {
    if (measured_) return;
    measured_ = true;
    // Walls without a renderer get a null entry, so index i stays that of wallTransform[i] in
    // StepScroll.
    wallSpriteRenderer_.clear();
    for (const ObjRef& wall : wallTransform)
        wallSpriteRenderer_.emplace_back(wall ? wall->GetComponent<SpriteRenderer>() : nullptr);
    if (SpriteRenderer* floor = floorSpriteRenderer.get()) floorBounds_ = floor->WorldBounds().w;
}

void BGMove::StartScrollingBG() {
    if (scrolling_) return;
    Measure();
    scrolling_ = true;
    StartCoroutine(ScrollBG());
}

Routine BGMove::ScrollBG() {
    for (;;) {
        StepScroll(GameManager::playerMoveSpeed * engine().time().deltaTime);
        co_await NextFrame{};
    }
}

void BGMove::StepScroll(float dx) {
    // At most one recycle step per piece and frame, however far it went past the edge.
    for (const ObjRef& piece : floorTransform) {
        GameObject* go = piece.get();
        if (!go) continue;
        go->transform.Translate({-dx, 0, 0});
        // The jump is relative and keeps the overshoot: with floorBounds_ at 20, a piece at -20.3
        // lands at 19.7.
        if (go->transform.position().x <= -floorBounds_) go->transform.Translate({2 * floorBounds_, 0, 0});
    }
    const int wallCount = static_cast<int>(wallTransform.size());
    for (std::size_t i = 0; i < wallTransform.size(); ++i) {
        GameObject* go = wallTransform[i].get();
        if (!go) continue;
        go->transform.Translate({-dx, 0, 0});
        if (go->transform.position().x > wallMinX) continue;
        go->transform.Translate({wallRecycleStep, 0, 0});
        SpriteRenderer* sr = i < wallSpriteRenderer_.size() ? wallSpriteRenderer_[i].get() : nullptr;
        if (!sr) continue;
        if (!wallSprite.empty())
            sr->sprite = wallSprite[static_cast<std::size_t>(
                engine().random().Range(0, static_cast<int>(wallSprite.size())))];
        sr->sortingOrder += wallCount;
    }
}

}  // namespace qv
