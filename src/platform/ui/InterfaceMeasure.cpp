#include "platform/ui/InterfaceMeasure.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace qv {

namespace {
void Visit(const GameObject& go, const std::string& path, std::vector<ShownElement>& out) {
    if (!go.activeInHierarchy()) return;  // a hidden object hides its whole subtree
    const RectTransform* rt = go.GetComponent<RectTransform>();
    if (rt && Canvas::IsShown(go)) {
        const Button* b = go.GetComponent<Button>();
        if (b && b->enabled()) out.push_back({path, rt->CanvasRect(), true, 0, ""});
        const Text* t = go.GetComponent<Text>();
        // A text that may shrink to fit counts at the smallest size it may be drawn at.
        if (t && t->enabled() && !t->text.empty() && t->color.a > 0) {
            const int smallest = t->minFontSize > 0 ? std::min(t->fontSize, t->minFontSize) : t->fontSize;
            out.push_back({path, rt->CanvasRect(), false,
                           static_cast<float>(smallest) * std::fabs(rt->CanvasScale().y), t->text});
        }
    }
    for (const GameObject* child : go.transform.children()) Visit(*child, path + "/" + child->name, out);
}
}  // namespace

std::vector<ShownElement> ShownElements(const GameObject& root) {
    std::vector<ShownElement> out;
    Visit(root, root.name, out);
    return out;
}

}  // namespace qv
