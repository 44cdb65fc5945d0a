/*
 * Moves a panel's scale or position between a closed and an open pose. Open and Close record where
 * the animation starts and ends, and Update turns elapsed real time into eased progress that
 * ApplyProgress writes to the transform. When there is nothing to animate they fall through to
 * SetOpenImmediate. Awake and the opening and closing methods all call Init first, so the start
 * pose is applied just once, whichever runs first.
 */
#include "platform/ui/UITween.h"

#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"

namespace qv {

float Evaluate(Ease ease, float t) {
    t = Clamp01(t);
    constexpr float c1 = 1.70158f, c3 = c1 + 1;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - (-2 * t + 2) * (-2 * t + 2) / 2;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - (1 - t) * (1 - t) * (1 - t);
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Ease::InBack:
            return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack:
            // At t 0.5 this is 1 - 0.338 + 0.425, about 1.09, so the result overshoots before it
            // settles at 1.
            return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
    }
    return t;
}

QV_DEFINE_FIELDS(UITween);

void UITween::Init() {
    if (initialised_) return;
    initialised_ = true;
    open_ = startOpen;
    current_ = open_ ? 1.0f : 0.0f;
    ApplyProgress(current_);
}

void UITween::Awake() { Init(); }

float UITween::progress() const { return current_; }

void UITween::ApplyProgress(float p) {
    if (mode == TweenMode::Scale) {
        transform().localScale.x = Lerp(closedScale.x, openScale.x, p);
        transform().localScale.y = Lerp(closedScale.y, openScale.y, p);
    } else if (RectTransform* rt = GetComponent<RectTransform>()) {
        rt->anchoredPosition = {Lerp(closedPosition.x, openPosition.x, p),
                                Lerp(closedPosition.y, openPosition.y, p)};
    } else {
        transform().localPosition.x = Lerp(closedPosition.x, openPosition.x, p);
        transform().localPosition.y = Lerp(closedPosition.y, openPosition.y, p);
    }
}

void UITween::Open() {
    // Showing first lets a never-shown panel run its creation (and Init) before the animation.
    gameObject()->SetActive(true);
    Init();
    open_ = true;
    // Starts from the current progress, so reversing half way does not jump.
    from_ = current_;
    to_ = 1;
    startReal_ = engine().time().realtimeSinceStartup;
    // An object under an inactive parent gets no updates, so it takes the end pose at once.
    animating_ = duration > 0 && from_ != to_ && gameObject()->activeInHierarchy();
    if (!animating_) SetOpenImmediate(true);
}

void UITween::Close() {
    Init();
    open_ = false;
    from_ = current_;
    to_ = 0;
    startReal_ = engine().time().realtimeSinceStartup;
    animating_ = duration > 0 && from_ != to_ && gameObject()->activeInHierarchy();
    if (!animating_) SetOpenImmediate(false);
}

void UITween::SetOpenImmediate(bool open) {
    Init();
    open_ = open;
    // Cleared before the object may be hidden, else OnDisable would overwrite the pose with the
    // old animation's end.
    animating_ = false;
    current_ = open ? 1.0f : 0.0f;
    ApplyProgress(current_);
    if (open)
        gameObject()->SetActive(true);
    else if (hideWhenClosed)
        gameObject()->SetActive(false);
}

void UITween::OnDisable() {
    // Hidden mid-way (by a parent or by code): end where the animation was going.
    if (!animating_) return;
    animating_ = false;
    current_ = to_;
    ApplyProgress(current_);
}

void UITween::Update() {
    if (!animating_) return;
    // The time shrinks with the distance left: from progress 0.4 to 1 at duration 0.3 takes 0.18
    // seconds.
    const float span = duration * std::abs(to_ - from_);
    const float f =
        span > 0
            ? Clamp01(static_cast<float>(engine().time().realtimeSinceStartup - startReal_ + 1e-6) / span)
            : 1.0f;
    current_ = from_ + (to_ - from_) * Evaluate(ease, f);
    ApplyProgress(current_);
    if (f >= 1) {
        // Stores the exact end value, without easing round-off, and stops before hiding, so
        // OnDisable has nothing left to do.
        current_ = to_;
        animating_ = false;
        if (!open_ && hideWhenClosed) gameObject()->SetActive(false);
    }
}

}  // namespace qv
