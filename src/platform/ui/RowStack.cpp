#include "platform/ui/RowStack.h"

#include <algorithm>

#include "platform/ui/RectTransform.h"

namespace qv {

QV_DEFINE_FIELDS(RowStack);

void RowStack::Layout() {
    std::vector<RectTransform*> shown;
    float heights = 0;
    for (const ObjRef& ref : rows) {
        GameObject* row = ref.get();
        RectTransform* rt = row && row->activeSelf() ? row->GetComponent<RectTransform>() : nullptr;
        if (!rt) continue;
        heights += rt->size().y;
        shown.push_back(rt);
    }
    if (shown.empty()) return;
    const auto n = static_cast<float>(shown.size());
    const float gap = std::max(spacing, (top - bottom - heights) / (n + 1));
    // Centred in the band, so rows too tall for it spill over both ends alike.
    float y = (top + bottom) / 2 + (heights + gap * (n - 1)) / 2;
    for (RectTransform* rt : shown) {
        const float h = rt->size().y;
        // The anchored position is the pivot's: the row's top edge goes to y.
        rt->anchoredPosition.y = y - h * (1 - rt->pivot.y);
        y -= h + gap;
    }
}

}  // namespace qv
