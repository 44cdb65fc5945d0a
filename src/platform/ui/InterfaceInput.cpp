#include "platform/ui/InterfaceInput.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace qv {

InterfaceInput& InterfaceInput::Install(Engine& engine) {
    if (InterfaceInput* existing = Of(engine)) return *existing;
    // The hook owns the router, so it lives exactly as long as the engine's hooks.
    std::shared_ptr<InterfaceInput> router(new InterfaceInput(engine));
    engine.SetService<InterfaceInput>(router.get());
    engine.AddPhaseHook(Phase::Input, [router] { router->HandleEvents(); });
    return *router;
}

InterfaceInput* InterfaceInput::Of(const Engine& engine) { return engine.service<InterfaceInput>(); }

namespace {
// An element that may take the pointer, with the components the hit test reads.
struct Element {
    GameObject* object;
    const Image* image;
    Button* button;
    const RectTransform* rect;
    bool Takes() const {
        return (image && image->enabled() && image->raycastTarget) || (button && button->enabled());
    }
};

// Elements with an image or a button, topmost first; made again when the object tree or the
// canvases' order changed, so the several hit tests of a frame share one walk.
struct TopmostOrder {
    uint64_t version = ~uint64_t{0};
    std::vector<Canvas*> canvases;
    std::vector<Element> elements;
};

const std::vector<Element>& TopmostFirst(const Engine& engine) {
    TopmostOrder& memo = engine.Memo<TopmostOrder>();
    std::vector<Canvas*> canvases = Canvas::InDrawOrder(engine);
    if (memo.version == engine.structureVersion() && memo.canvases == canvases) return memo.elements;
    memo.elements.clear();
    for (const Canvas* c : canvases)
        c->ForEachShown([&](GameObject& go) {
            const Image* img = go.GetComponent<Image>();
            Button* btn = go.GetComponent<Button>();
            const RectTransform* rt = go.GetComponent<RectTransform>();
            if ((img || btn) && rt) memo.elements.push_back({&go, img, btn, rt});
        });
    std::reverse(memo.elements.begin(), memo.elements.end());
    memo.canvases = std::move(canvases);
    memo.version = engine.structureVersion();
    return memo.elements;
}

// Zero-sized elements (a panel tweened to scale 0) take no clicks.
bool Hits(const Element& e, Vec2 p) {
    const Rect r = e.rect->CanvasRect();
    return r.w > 0 && r.h > 0 && r.Contains(p);
}

// The button an element belongs to: its own or the nearest one above it within its canvas.
Button* OwningButton(GameObject& go) {
    for (GameObject* at = &go; at; at = at->transform.parentObject()) {
        // A disabled button is passed over and the search goes on upwards. The canvas object's own
        // button is tried before the climb stops there.
        if (Button* b = at->GetComponent<Button>(); b && b->enabled()) return b;
        if (at->GetComponent<Canvas>()) break;
    }
    return nullptr;
}
}  // namespace

GameObject* InterfaceInput::ElementAt(Vec2 p) const {
    for (const Element& e : TopmostFirst(engine_))
        if (e.Takes() && Hits(e, p)) return e.object;
    return nullptr;
}

Button* InterfaceInput::HitTest(Vec2 p) const {
    for (const Element& e : TopmostFirst(engine_)) {
        if (!e.Takes() || !Hits(e, p)) continue;
        if (Button* b = OwningButton(*e.object)) {
            if (b->interactable) return b;
            continue;  // a button that cannot be pressed lets the click through
        }
        return nullptr;  // an image above every button under the point
    }
    return nullptr;
}

std::vector<Button*> InterfaceInput::ShownButtons() const {
    std::vector<Button*> out;
    for (const Element& e : TopmostFirst(engine_))
        if (e.button) out.push_back(e.button);
    std::reverse(out.begin(), out.end());
    return out;
}

bool InterfaceInput::InShownButtons(const Button& button) {
    const GameObject& go = *button.gameObject();
    if (go.GetComponent<Button>() != &button || !go.GetComponent<RectTransform>()) return false;
    // The root canvas the drawing order starts from: the topmost object above with a canvas.
    const GameObject* root = nullptr;
    for (const GameObject* at = &go; at; at = at->transform.parentObject())
        if (at->GetComponent<Canvas>()) root = at;
    if (!root || !root->activeInHierarchy() || root->destroyed()) return false;
    bool rootShown = false;  // any of its canvases enabled
    for (const auto& c : root->components())
        if (c->Type().IsA(Canvas::StaticType()) && c->enabled()) rootShown = true;
    if (!rootShown) return false;
    for (const GameObject* at = &go; at != root; at = at->transform.parentObject()) {
        if (!at->activeSelf() || at->destroyed()) return false;
        if (const Canvas* nested = at->GetComponent<Canvas>(); nested && !nested->enabled()) return false;
    }
    return true;
}

bool InterfaceInput::Reachable(const Button& button) const {
    const GameObject& go = *button.gameObject();
    if (go.destroyed() || !button.enabled() || !button.interactable || !Canvas::IsShown(go)) return false;
    const RectTransform* rt = go.GetComponent<RectTransform>();
    if (!rt) return false;
    const Rect r = rt->CanvasRect();
    if (r.w <= 0 || r.h <= 0) return false;
    const Vec2 c{r.x + r.w / 2, r.y + r.h / 2};
    // For a button 200 by 80 the outer points lie 50 and 20 from the centre. One hit is enough, so
    // a partly covered button still counts, while one showing only at its edges does not.
    const Vec2 points[] = {c,
                           {c.x - r.w / 4, c.y - r.h / 4},
                           {c.x + r.w / 4, c.y - r.h / 4},
                           {c.x - r.w / 4, c.y + r.h / 4},
                           {c.x + r.w / 4, c.y + r.h / 4}};
    for (Vec2 p : points)
        if (HitTest(p) == &button) return true;
    return false;
}

bool InterfaceInput::ClickAt(Vec2 p) {
    Button* b = HitTest(p);
    if (b) b->Click();
    return b != nullptr;
}

// Tests state only, not position: a button covered by another element is still clicked. The more
// general failures come first, so the reason names the outermost cause.
bool InterfaceInput::ClickButton(Button& button, std::string* why) {
    auto fail = [&](std::string reason) {
        if (why) *why = button.gameObject()->Path() + ": " + reason;
        return false;
    };
    GameObject& go = *button.gameObject();
    if (go.destroyed()) return fail("destroyed");
    if (!go.activeInHierarchy()) return fail("not shown (inactive)");
    if (!Canvas::IsShown(go)) return fail("not shown (no enabled canvas above it)");
    if (!button.enabled()) return fail("button disabled");
    if (!button.interactable) return fail("not interactable");
    button.Click();
    return true;
}

void InterfaceInput::CancelPress() {
    // With pressed_ empty, the coming release finds nothing to click. captured_ is left alone, so
    // the rest of the drag still belongs to the interface.
    if (Button* b = pressed_.get()) b->SetPressed(false);
    pressed_ = CompRef<Button>();
}

bool InterfaceInput::JustShown(const GameObject& go) const {
    double latest = 0;
    for (const GameObject* o = &go; o;
         o = o->transform.parent() ? o->transform.parent()->gameObject() : nullptr)
        latest = std::max(latest, o->shownSinceRealtime());
    return engine_.time().realtimeSinceStartup - latest < kNewPanelGuardSeconds;
}

void InterfaceInput::HandleEvents() {
    InputState& in = engine_.input();
    for (const PointerEvent& ev : in.pointerEvents) {
        if (ev.down) {
            if (Button* old = pressed_.get()) old->SetPressed(false);
            Button* b = HitTest(ev.screen);
            // A panel that has just opened over the play does not take a press meant for the run:
            // the press is the interface's (no steering) but presses nothing.
            if (b && guardsNewPanels && guardsNewPanels() && JustShown(*b->gameObject())) b = nullptr;
            pressed_ = CompRef<Button>(b);
            if (b) b->SetPressed(true);
            captured_ = IsOverInterface(ev.screen);
        } else {
            Button* pressed = pressed_.get();
            Button* b = HitTest(ev.screen);
            if (pressed) pressed->SetPressed(false);
            pressed_ = CompRef<Button>();
            captured_ = false;
            if (pressed && b == pressed) b->Click();
        }
    }
    if (swallowHeldOnInterface && captured_) in.pointerHeld = false;
}

}  // namespace qv
