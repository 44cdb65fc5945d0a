#include "platform/ui/RectTransform.h"

#include "platform/ui/Canvas.h"

namespace qv {

QV_DEFINE_FIELDS(RectTransform);

namespace {
// p -> offset + scale * p, per axis.
struct Affine {
    Vec2 offset{0, 0};
    Vec2 scale{1, 1};
    Vec2 operator()(Vec2 p) const { return {offset.x + scale.x * p.x, offset.y + scale.y * p.y}; }
    Affine Then(const Affine& inner) const {  // this after inner
        return {(*this)(inner.offset), {scale.x * inner.scale.x, scale.y * inner.scale.y}};
    }
};

Vec2 OwnScale(const Transform& t) {
    const Vec3 s = t.localScale, r = t.localEulerAngles;
    return {s.x * std::cos(r.y * kDegToRad), s.y * std::cos(r.x * kDegToRad)};
}

const Vec2 kDefaultCanvas{1920, 1080};

// A rect laid out in its parent's layout rect p.
Rect LocalIn(const RectTransform& rt, const Rect& p) {
    const float ax0 = p.x + rt.anchorMin.x * p.w, ax1 = p.x + rt.anchorMax.x * p.w;
    const float ay0 = p.y + rt.anchorMin.y * p.h, ay1 = p.y + rt.anchorMax.y * p.h;
    const float w = ax1 - ax0 + rt.sizeDelta.x, h = ay1 - ay0 + rt.sizeDelta.y;
    const float px = ax0 + (ax1 - ax0) * rt.pivot.x + rt.anchoredPosition.x;
    const float py = ay0 + (ay1 - ay0) * rt.pivot.y + rt.anchoredPosition.y;
    return {px - w * rt.pivot.x, py - h * rt.pivot.y, w, h};
}

// What an object gives its children: the rect they are laid out in (in the object's own layout
// space) and the map from their layout space to canvas space. Worked out from the canvas down in
// one walk, each level once.
struct RectPlacement {
    Rect layout;
    Affine inner;
};

RectPlacement PlaceRect(const GameObject* go) {
    if (!go) return {Rect{0, 0, kDefaultCanvas.x, kDefaultCanvas.y}, Affine{}};
    if (const Canvas* c = go->GetComponent<Canvas>()) return {c->CanvasRect(), Affine{}};
    const RectPlacement up = PlaceRect(go->transform.parentObject());
    const RectTransform* rt = go->GetComponent<RectTransform>();
    if (!rt) return up;
    const Rect r = LocalIn(*rt, up.layout);
    const Vec2 pv{r.x + rt->pivot.x * r.w, r.y + rt->pivot.y * r.h};
    const Vec2 s = OwnScale(go->transform);
    const Affine around{{pv.x - s.x * pv.x, pv.y - s.y * pv.y}, s};
    return {r, up.inner.Then(around)};
}

// A negative scale, as from a card turned past 90 degrees, swaps the corners, so min and max are
// taken again to keep w and h from going negative.
Rect MapRect(const Affine& m, const Rect& r) {
    const Vec2 a = m(r.min()), b = m(r.max());
    return Rect::FromMinMax({std::min(a.x, b.x), std::min(a.y, b.y)},
                            {std::max(a.x, b.x), std::max(a.y, b.y)});
}
}  // namespace

Rect RectTransform::LocalRect() const {
    return LocalIn(*this, PlaceRect(gameObject()->transform.parentObject()).layout);
}

Rect RectTransform::CanvasRect() const {
    if (gameObject()->GetComponent<Canvas>()) return gameObject()->GetComponent<Canvas>()->CanvasRect();
    const RectPlacement up = PlaceRect(gameObject()->transform.parentObject());
    const Rect local = LocalIn(*this, up.layout);
    // The map of this object's own space: through its first RectTransform (this one, but for an
    // object that holds two).
    Affine inner = up.inner;
    if (const RectTransform* rt = gameObject()->GetComponent<RectTransform>()) {
        const Rect r = rt == this ? local : LocalIn(*rt, up.layout);
        const Vec2 pv{r.x + rt->pivot.x * r.w, r.y + rt->pivot.y * r.h};
        const Vec2 s = OwnScale(gameObject()->transform);
        inner = up.inner.Then(Affine{{pv.x - s.x * pv.x, pv.y - s.y * pv.y}, s});
    }
    return MapRect(inner, local);
}

Vec2 RectTransform::CanvasScale() const { return PlaceRect(gameObject()).inner.scale; }

Rect RectTransform::CanvasRectOf(const GameObject& go) {
    const RectPlacement at = PlaceRect(&go);
    // The object's own layout rect, in canvas space through the map of its parent and its own.
    return MapRect(at.inner, at.layout);
}

}  // namespace qv
