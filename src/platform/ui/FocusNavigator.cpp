#include "platform/ui/FocusNavigator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FocusHint.h"
#include "platform/ui/Image.h"
#include "platform/ui/InterfaceInput.h"
#include "platform/ui/KeyShortcut.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollList.h"

namespace qv {

FocusNavigator& FocusNavigator::Install(Engine& engine) {
    if (FocusNavigator* existing = Of(engine)) return *existing;
    InterfaceInput& router = InterfaceInput::Install(engine);
    // The two hooks share ownership through their captures; the service entry is only a bare
    // pointer, so the navigator lives as long as a hook holds it.
    std::shared_ptr<FocusNavigator> nav(new FocusNavigator(engine));
    nav->router_ = &router;
    engine.SetService<FocusNavigator>(nav.get());
    engine.AddPhaseHook(Phase::Input, [nav] { nav->HandleInput(); });
    engine.AddPhaseHook(Phase::Draw, [nav] { nav->UpdateFrame(); });
    return *nav;
}

FocusNavigator* FocusNavigator::Of(const Engine& engine) { return engine.service<FocusNavigator>(); }

namespace {
Rect RectOf(const Button& b) {
    // A button with no RectTransform gives a default Rect. Reachable turns such buttons away, so
    // candidates have real ones.
    const RectTransform* rt = b.gameObject()->GetComponent<RectTransform>();
    return rt ? rt->CanvasRect() : Rect{};
}

// Shown and pressable, whether or not something covers it.
bool Pressable(const Button& b) {
    return !b.gameObject()->destroyed() && b.enabled() && b.interactable && Canvas::IsShown(*b.gameObject());
}

constexpr InputAction kDirections[] = {InputAction::Up, InputAction::Down, InputAction::Left,
                                       InputAction::Right};

// The n-th item of a list (children of its content with a RectTransform).
GameObject* ItemAt(const ScrollList& list, int n) {
    // Destroyed children and those without a RectTransform take no number, so n is not a plain
    // sibling index.
    int i = 0;
    for (GameObject* child : list.Content().transform.children()) {
        if (child->destroyed() || !child->GetComponent<RectTransform>()) continue;
        if (i++ == n) return child;
    }
    return nullptr;
}
}  // namespace

// The scrolling list an object is an item of (or inside of), with that item.
ScrollList* FocusNavigator::ListOf(GameObject& go, GameObject** item) const {
    const std::vector<ScrollList*> lists = engine_.FindObjectsOfType<ScrollList>(true);
    // Climbs from the object until a parent is some list's content. The item is therefore the
    // content's direct child, even for a button deep inside a row, and with nested lists the
    // innermost one wins.
    for (GameObject* at = &go; at; at = at->transform.parentObject()) {
        GameObject* parent = at->transform.parentObject();
        if (!parent) break;
        for (ScrollList* l : lists)
            if (&l->Content() == parent) {
                if (item) *item = at;
                return l;
            }
    }
    return nullptr;
}

bool FocusNavigator::IsCandidate(const Button& b) const {
    // The hint is tested before Reachable, which can run up to five hit tests.
    if (const FocusHint* hint = b.gameObject()->GetComponent<FocusHint>(); hint && hint->skip) return false;
    if (!router_ || !router_->Reachable(b)) return false;
    // A panel slid out of the canvas is not on screen.
    const Canvas* canvas = Canvas::Of(*b.gameObject());
    return canvas && canvas->CanvasRect().Contains(RectOf(b).center());
}

// The cheap tests of IsCandidate over the shown buttons: false means Candidates() is empty. The
// buttons are taken from the woken ones, not from the hit order: in a run the object tree changes
// every frame and the hit order would be made again for this one question.
bool FocusNavigator::AnyPossibleCandidate() const {
    if (!router_) return false;
    for (const CompRef<Button>& ref : Button::Awoken(engine_)) {
        Button* b = ref.get();
        if (!Pressable(*b) || !InterfaceInput::InShownButtons(*b)) continue;
        if (const FocusHint* hint = b->gameObject()->GetComponent<FocusHint>(); hint && hint->skip) continue;
        const Rect r = RectOf(*b);
        const Canvas* canvas = Canvas::Of(*b->gameObject());
        if (r.w > 0 && r.h > 0 && canvas && canvas->CanvasRect().Contains(r.center())) return true;
    }
    return false;
}

std::vector<Button*> FocusNavigator::Candidates() const {
    std::vector<Button*> out;
    for (const Canvas* c : Canvas::InDrawOrder(engine_))
        c->ForEachShown([&](GameObject& go) {
            if (Button* b = go.GetComponent<Button>(); b && IsCandidate(*b)) out.push_back(b);
        });
    // Rows of 24 reference pixels by the top edge, then left to right.
    auto key = [](const Button* b) {
        // The row is negated so that higher rows sort first. Tops at 1000 and 985 both give row 41
        // and are ordered by x; a top at 983 gives row 40 and comes after them.
        const Rect r = RectOf(*b);
        return std::pair{-std::floor(r.yMax() / 24.0f), r.x};
    };
    std::stable_sort(out.begin(), out.end(), [&](Button* a, Button* b) { return key(a) < key(b); });
    return out;
}

Button* FocusNavigator::TopmostBackButton() const {
    Button* topmost = nullptr;
    for (const Canvas* c : Canvas::InDrawOrder(engine_))
        c->ForEachShown([&](GameObject& go) {
            const KeyShortcut* shortcut = go.GetComponent<KeyShortcut>();
            if (!shortcut || shortcut->action != InputAction::Back) return;
            if (Button* b = go.GetComponent<Button>(); b && router_ && router_->Reachable(*b)) topmost = b;
        });
    return topmost;
}

void FocusNavigator::Focus(Button* b) {
    // Moving away from a button held down releases it without a click. focusRect_ keeps its last
    // value when b is null.
    if (Button* old = pressing_.get(); old && old != b) old->SetPressed(false);
    if (pressing_.get() != b) pressing_ = CompRef<Button>();
    focus_ = CompRef<Button>(b);
    if (b) focusRect_ = RectOf(*b);
}

Button* FocusNavigator::Default(const std::vector<Button*>& candidates) const {
    // A `first` hint wins; otherwise the earliest in layout order, and null when there are no
    // candidates.
    for (Button* b : candidates)
        if (const FocusHint* hint = b->gameObject()->GetComponent<FocusHint>(); hint && hint->first) return b;
    return candidates.empty() ? nullptr : candidates.front();
}

void FocusNavigator::Refresh() {
    Button* current = focus_.get();
    if (current && IsCandidate(*current)) {
        focusRect_ = RectOf(*current);
        return;
    }
    if (!current && covered_.empty() && !AnyPossibleCandidate()) {
        Focus(nullptr);  // nothing to focus (a run in play): the full search would find none
        return;
    }
    const std::vector<Button*> candidates = Candidates();
    Button* next = nullptr;
    if (current && Pressable(*current)) {
        // Still there but covered: a panel opened over it. Come back to it when the panel closes.
        covered_.emplace_back(current);
        next = Default(candidates);
        confirmGuard_ = kPanelGuard;
    } else {
        // Gone or hidden: return to the newest covered button a click reaches again.
        while (!covered_.empty()) {
            Button* b = covered_.back().get();
            if (b && IsCandidate(*b)) {
                next = b;
                covered_.pop_back();
                break;
            }
            if (b && Pressable(*b)) break;  // still under a panel that stays open
            covered_.pop_back();
        }
        if (!next && current && ListOf(*current->gameObject(), nullptr) && !candidates.empty()) {
            // Scrolled out of its list: the nearest button to where it stood.
            const Vec2 at = focusRect_.center();
            float best = std::numeric_limits<float>::max();
            for (Button* b : candidates) {
                const Vec2 p = RectOf(*b).center();
                const float d = (p.x - at.x) * (p.x - at.x) + (p.y - at.y) * (p.y - at.y);
                if (d < best) {
                    best = d;
                    next = b;
                }
            }
        }
        if (!next) {
            next = Default(candidates);
            // Buttons to press where there were none: a panel opened in a run, a scene started.
            if (next && !current) confirmGuard_ = kPanelGuard;
        }
    }
    Focus(next);
}

bool FocusNavigator::MoveInList(InputAction direction) {
    GameObject* item = nullptr;
    // Move is the only caller and has already checked that focus_ is not null.
    ScrollList* list = ListOf(*focus_->gameObject(), &item);
    if (!list || !Canvas::IsShown(*list->gameObject())) return false;
    const int step = direction == InputAction::Down ? 1 : -1;
    const int count = list->itemCount();
    const int start = list->firstShown();
    // Taken before any scrolling, so the focus keeps its column when rows hold several buttons.
    const float x = focusRect_.center().x;
    for (int j = list->IndexOf(*item) + step; j >= 0 && j < count; j += step) {
        // The scroll must come before the candidate test, because a row outside the visible part
        // cannot pass it. A row with nothing to press is stepped over: from row 3, if row 4 has
        // only a non-interactable button, row 5 is tried.
        list->ScrollTo(j);
        GameObject* next = ItemAt(*list, j);
        if (!next) break;
        Button* best = nullptr;
        float bestDx = std::numeric_limits<float>::max();
        for (Button* b : next->GetComponentsInChildren<Button>()) {
            if (!IsCandidate(*b)) continue;
            const float dx = std::fabs(RectOf(*b).center().x - x);
            if (dx < bestDx) {
                bestDx = dx;
                best = b;
            }
        }
        if (best) {
            Focus(best);
            return true;
        }
    }
    // Nothing further to press in the list: leave it as it was.
    list->ScrollItems(start - list->firstShown());
    return false;
}

void FocusNavigator::Move(InputAction direction) {
    // The focus may have been covered or hidden since the last pass, so it is settled before
    // measuring from it.
    Refresh();
    Button* current = focus_.get();
    if (!current) return;
    // When the list has nothing further this falls through to the search by layout, which lets the
    // focus leave the list at its ends.
    if ((direction == InputAction::Up || direction == InputAction::Down) && MoveInList(direction)) return;
    const Rect from = focusRect_;
    const Vec2 c = from.center();
    Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Button* b : Candidates()) {
        if (b == current) continue;
        const Rect r = RectOf(*b);
        const Vec2 p = r.center();
        float along = 0, across = 0;
        bool inLine = false;  // the two overlap across the direction: a straight step
        // `along` is the distance in the direction of travel and `across` the sideways offset. Up
        // is the positive y difference, as y grows upwards.
        switch (direction) {
            case InputAction::Right:
            case InputAction::Left:
                along = direction == InputAction::Right ? p.x - c.x : c.x - p.x;
                across = std::fabs(p.y - c.y);
                inLine = r.y < from.yMax() && from.y < r.yMax();
                break;
            default:
                along = direction == InputAction::Up ? p.y - c.y : c.y - p.y;
                across = std::fabs(p.x - c.x);
                inLine = r.x < from.xMax() && from.x < r.xMax();
                break;
        }
        // Drops buttons behind or level with the current one; the one-pixel margin absorbs small
        // differences in alignment.
        if (along <= 1) continue;
        // Sideways offset costs little in line and much out of it. A button 200 along and 100
        // across scores 250 in line, and beats one 120 along and 100 across out of line, which
        // scores 320. On a tie the earlier in layout order stays.
        const float score = along + across * (inLine ? 0.5f : 2.0f);
        if (score < bestScore) {
            bestScore = score;
            best = b;
        }
    }
    if (best) Focus(best);
}

void FocusNavigator::StartPress() {
    Button* b = focus_.get();
    if (!b) return;
    if (Button* old = pressing_.get(); old && old != b) old->SetPressed(false);
    pressing_ = CompRef<Button>(b);
    b->SetPressed(true);
}

void FocusNavigator::FinishPress() {
    Button* b = pressing_.get();
    // Runs on each input pass and waits while Confirm is held.
    if (!b || engine_.input().ActionHeld(InputAction::Confirm)) return;
    b->SetPressed(false);
    // The press is cleared before Click, so code run by the click finds none in progress.
    pressing_ = CompRef<Button>();
    // Released where it was pressed, as the pointer's click is.
    if (b == focus_.get() && IsCandidate(*b)) b->Click();
}

void FocusNavigator::HandleInput() {
    InputState& in = engine_.input();
    for (const PointerEvent& ev : in.pointerEvents)
        if (ev.down) visible_ = false;  // the player went back to the mouse or the screen
    static const InputKeySet padKeys = [] {
        InputKeySet s;
        for (std::size_t i = static_cast<std::size_t>(InputKey::PadA); i < kInputKeyCount; ++i) s.set(i);
        return s;
    }();
    if ((in.keysDown & padKeys).any()) visible_ = true;

    Refresh();
    // Esc and pad B press the way back of the topmost panel that has one (its close, cancel, no or
    // resume button), as a click would; the game's own back key then sees nothing of that press.
    if (in.escapeDown)
        if (Button* back = TopmostBackButton()) {
            in.escapeDown = false;
            in.keysDown &= ~KeysOf(InputAction::Back);
            back->Click();
        }
    // While a text field takes typing, Enter and the arrow keys are its own (accept, the caret);
    // the pad still moves and presses.
    InputKeySet ownDown = in.keysDown, ownHeld = in.keysHeld;
    if (engine_.textInputAsked())
        for (InputKey k : {InputKey::Enter, InputKey::Left, InputKey::Right, InputKey::Up, InputKey::Down}) {
            ownDown.reset(static_cast<std::size_t>(k));
            ownHeld.reset(static_cast<std::size_t>(k));
        }
    auto Down = [&](InputAction a) { return (ownDown & KeysOf(a)).any(); };
    auto Held = [&](InputAction a) { return (ownHeld & KeysOf(a)).any(); };
    for (InputAction d : kDirections) {
        if (!Down(d)) continue;
        if (visible_)
            Move(d);
        else
            visible_ = true;  // the first press shows where the focus is
        repeatDirection_ = d;
        repeatTimer_ = kRepeatDelay;
    }
    if (repeatDirection_ != InputAction::Count) {
        if (!Held(repeatDirection_)) {
            repeatDirection_ = InputAction::Count;
        } else if (!Down(repeatDirection_)) {
            repeatTimer_ -= engine_.time().unscaledDeltaTime;
            if (repeatTimer_ <= 0) {
                Move(repeatDirection_);
                repeatTimer_ += kRepeatEvery;
            }
        }
    }

    if (confirmGuard_ > 0) confirmGuard_ -= engine_.time().unscaledDeltaTime;
    if (Down(InputAction::Confirm) && confirmGuard_ <= 0) {
        if (focus_) {
            visible_ = true;
            StartPress();
        } else if (in.KeyDown(InputKey::PadA)) {
            padHoldsPointer_ = true;
        }
    }
    FinishPress();
    if (!in.KeyHeld(InputKey::PadA)) padHoldsPointer_ = false;
    if (padHoldsPointer_) in.pointerHeld = true;
}

void FocusNavigator::UpdateFrame() {
    GameObject* root = frame_.get();
    // Hidden, the frame has nothing to follow: the next input phase's refresh sees the same
    // interface (only the frame's steps run in between) and sets the same focus and guard.
    if (!visible_) {
        if (root && root->activeSelf()) root->SetActive(false);
        return;
    }
    Refresh();
    Button* b = focus_.get();
    if (!b) {
        if (root && root->activeSelf()) root->SetActive(false);
        return;
    }
    if (!root) {
        root = engine_.CreateObject("FocusFrame");
        engine_.DontDestroyOnLoad(root);
        root->AddComponent<Canvas>()->sortingOrder = std::numeric_limits<int>::max();
        GameObject* frame = engine_.CreateObject("Frame", root);
        RectTransform* rt = frame->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        Image* image = frame->AddComponent<Image>();
        image->sprite = SpriteRef("ui_focus_frame");
        image->type = ImageType::Sliced;
        image->sliceBorder = 40;
        image->sliceScale = 1;
        image->raycastTarget = false;
        frame_ = ObjRef(root);
    }
    if (!root->activeSelf()) root->SetActive(true);
    if (const Canvas* shownOn = Canvas::Of(*b->gameObject()))
        root->GetComponent<Canvas>()->referenceResolution = shownOn->referenceResolution;
    GameObject* frame = root->transform.GetChild(0);
    RectTransform* rt = frame->GetComponent<RectTransform>();
    const Rect r = focusRect_;
    rt->anchoredPosition = {r.x - kFrameOutset, r.y - kFrameOutset};
    rt->sizeDelta = {r.w + 2 * kFrameOutset, r.h + 2 * kFrameOutset};
    // A slow glow on real time, so it breathes while the game is paused too.
    const double t = engine_.time().realtimeSinceStartup;
    frame->GetComponent<Image>()->color.a = 0.8f + 0.2f * static_cast<float>(std::sin(t * 4.0));
}

}  // namespace qv
