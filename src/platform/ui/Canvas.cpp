#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace qv {

QV_DEFINE_FIELDS(Canvas);

// The search starts at go itself, so the nearest canvas wins, enabled or not.
Canvas* Canvas::Of(const GameObject& go) {
    for (const GameObject* at = &go; at; at = at->transform.parentObject())
        if (Canvas* c = at->GetComponent<Canvas>()) return c;
    return nullptr;
}

// One disabled canvas anywhere up the chain hides the object, and an object under no canvas is not
// shown.
bool Canvas::IsShown(const GameObject& go) {
    if (!go.activeInHierarchy() || go.destroyed()) return false;
    bool any = false;
    for (const GameObject* at = &go; at; at = at->transform.parentObject())
        if (const Canvas* c = at->GetComponent<Canvas>()) {
            if (!c->enabled()) return false;
            any = true;
        }
    return any;
}

namespace {
// The shown root canvases in creation order, found again only when the object tree changed.
struct RootCanvases {
    uint64_t version = ~uint64_t{0};
    std::vector<Canvas*> roots;
};
}  // namespace

std::vector<Canvas*> Canvas::InDrawOrder(const Engine& engine) {
    RootCanvases& memo = engine.Memo<RootCanvases>();
    if (memo.version != engine.structureVersion()) {
        memo.roots.clear();
        for (Canvas* c : engine.FindObjectsOfType<Canvas>()) {
            if (!c->enabled()) continue;
            const GameObject* parent = c->gameObject()->transform.parentObject();
            if (parent && Of(*parent)) continue;  // nested canvases draw inside their parent
            memo.roots.push_back(c);
        }
        memo.version = engine.structureVersion();
    }
    // The order is a plain field that code may change at any time: sorted on every call.
    std::vector<Canvas*> out = memo.roots;
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

namespace {
void Visit(GameObject& go, const std::function<void(GameObject&)>& visit) {
    visit(go);
    for (GameObject* child : go.transform.children()) {
        if (!child->activeSelf() || child->destroyed()) continue;
        // A disabled nested canvas cuts off its whole subtree.
        if (const Canvas* nested = child->GetComponent<Canvas>(); nested && !nested->enabled()) continue;
        Visit(*child, visit);
    }
}
}  // namespace

void Canvas::ForEachShown(const std::function<void(GameObject&)>& visit) const {
    if (!isActiveAndEnabled()) return;
    Visit(*gameObject(), visit);
}

}  // namespace qv
