/*
 * Turns anchors, pivot and size into rectangles by walking up the parents, with layout and scaling
 * kept apart. LocalRect places an element in its parent's LayoutRect, which calls back into
 * LocalRect until it meets a Canvas or the root. InnerMap folds each level's scaling into one map,
 * and CanvasRect applies that map to the local rectangle. Nothing is cached, so a changed field
 * shows in the next query.
 */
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

Rect LayoutRect(const GameObject& go);

// Maps the layout space of go's children to canvas space.
Affine InnerMap(const GameObject* go) {
    if (!go) return {};
    if (go->GetComponent<Canvas>()) return {};
    const GameObject* parent = go->transform.parentObject();
    const RectTransform* rt = go->GetComponent<RectTransform>();
    if (!rt) return InnerMap(parent);
    const Rect r = rt->LocalRect();
    const Vec2 pv{r.x + rt->pivot.x * r.w, r.y + rt->pivot.y * r.h};
    const Vec2 s = OwnScale(go->transform);
    // The offset pv - s * pv keeps the pivot fixed: with pv.x 960 and s.x 0.5 the offset is 480,
    // and 480 + 0.5 * 960 is 960 again.
    const Affine around{{pv.x - s.x * pv.x, pv.y - s.y * pv.y}, s};
    return InnerMap(parent).Then(around);
}

// The rect go's children are laid out in, in go's own layout space.
Rect LayoutRect(const GameObject& go) {
    if (const Canvas* c = go.GetComponent<Canvas>()) return c->CanvasRect();
    if (const RectTransform* rt = go.GetComponent<RectTransform>()) return rt->LocalRect();
    const GameObject* parent = go.transform.parentObject();
    return parent ? LayoutRect(*parent) : Rect{0, 0, kDefaultCanvas.x, kDefaultCanvas.y};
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
    const GameObject* parent = gameObject()->transform.parentObject();
    const Rect p = parent ? LayoutRect(*parent) : Rect{0, 0, kDefaultCanvas.x, kDefaultCanvas.y};
    const float ax0 = p.x + anchorMin.x * p.w, ax1 = p.x + anchorMax.x * p.w;
    const float ay0 = p.y + anchorMin.y * p.h, ay1 = p.y + anchorMax.y * p.h;
    const float w = ax1 - ax0 + sizeDelta.x, h = ay1 - ay0 + sizeDelta.y;
    // With a 1920 wide parent, both x anchors 0.5, pivot 0.5 and width 100, px is 960 and the rect
    // starts at 910.
    const float px = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x;
    const float py = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y;
    return {px - w * pivot.x, py - h * pivot.y, w, h};
}

Rect RectTransform::CanvasRect() const {
    if (gameObject()->GetComponent<Canvas>()) return gameObject()->GetComponent<Canvas>()->CanvasRect();
    return MapRect(InnerMap(gameObject()), LocalRect());
}

Vec2 RectTransform::CanvasScale() const { return InnerMap(gameObject()).scale; }

Rect RectTransform::CanvasRectOf(const GameObject& go) { return MapRect(InnerMap(&go), LayoutRect(go)); }

}  // namespace qv
