/*
 * Computes a block of equal cells from the grid's own rect and the number of placed children, then
 * writes each child's anchors, size and position. Layout takes its column and row counts from
 * columns() and rows(), which must agree with each other, since cell indices are divided by one
 * and mirrored by both. Nothing is cached, so changes to fields or children show at the next
 * Layout.
 */
#include "platform/ui/GridLayoutGroup.h"

#include <cmath>

#include "platform/ui/RectTransform.h"

namespace qv {

QV_DEFINE_FIELDS(RectOffset);

QV_DEFINE_FIELDS(GridLayoutGroup);

namespace {
// Counting and placing share this test, so a skipped child leaves no gap.
bool Placed(const GameObject* child) {
    return child->activeSelf() && !child->destroyed() && child->GetComponent<RectTransform>();
}
// Rounds up: 7 cells in columns of 3 need (7 + 2) / 3 = 3 columns.
int CeilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : a; }
}  // namespace

int GridLayoutGroup::CountCells() const {
    int n = 0;
    for (const GameObject* c : transform().children()) n += Placed(c) ? 1 : 0;
    return n;
}

int GridLayoutGroup::columns() const {
    const int n = CountCells();
    switch (constraint) {
        case GridConstraint::FixedColumnCount:
            return std::max(1, constraintCount);
        case GridConstraint::FixedRowCount:
            return std::max(1, CeilDiv(n, std::max(1, constraintCount)));
        case GridConstraint::Flexible:
            break;
    }
    const RectTransform* rt = GetComponent<RectTransform>();
    const Rect r = rt ? rt->LocalRect() : Rect{};
    if (startAxis == GridAxis::Horizontal) {
        const float w = r.w - padding.left - padding.right;
        // N cells have only N - 1 gaps, so one spacing is added to the width before dividing: 1000
        // wide with cells of 100 and gaps of 10 gives 1010 / 110, so 9 columns. The 1e-3 floor
        // prevents division by zero, and at least one column is kept.
        return std::max(
            1, static_cast<int>(std::floor((w + spacing.x) / std::max(1e-3f, cellSize.x + spacing.x))));
    }
    const float h = r.h - padding.top - padding.bottom;
    const int perColumn =
        std::max(1, static_cast<int>(std::floor((h + spacing.y) / std::max(1e-3f, cellSize.y + spacing.y))));
    return std::max(1, CeilDiv(n, perColumn));
}

int GridLayoutGroup::rows() const {
    const int n = CountCells();
    if (constraint == GridConstraint::FixedRowCount) return std::max(1, constraintCount);
    // Here the height fixes the rows, and columns() derives its count from the same formula.
    if (constraint == GridConstraint::Flexible && startAxis == GridAxis::Vertical) {
        const RectTransform* rt = GetComponent<RectTransform>();
        const Rect r = rt ? rt->LocalRect() : Rect{};
        const float h = r.h - padding.top - padding.bottom;
        return std::max(
            1, static_cast<int>(std::floor((h + spacing.y) / std::max(1e-3f, cellSize.y + spacing.y))));
    }
    return std::max(1, CeilDiv(n, columns()));
}

void GridLayoutGroup::Layout() {
    const RectTransform* own = GetComponent<RectTransform>();
    if (!own) return;  // cells are placed inside the grid's own rect
    const Rect r = own->LocalRect();
    const int cols = columns(), rowCount = rows();
    const float blockW = static_cast<float>(cols) * cellSize.x + static_cast<float>(cols - 1) * spacing.x;
    const float blockH =
        static_cast<float>(rowCount) * cellSize.y + static_cast<float>(rowCount - 1) * spacing.y;
    const int a = static_cast<int>(childAlignment);
    // Splits the anchor into thirds: 5 gives hx 1 (right) and vy 0.5 (middle). Free space is
    // shared out by these factors, and a block larger than the space overflows by them too.
    const float hx = static_cast<float>(a % 3) * 0.5f, vy = static_cast<float>(a / 3) * 0.5f;
    const float availW = r.w - padding.left - padding.right, availH = r.h - padding.top - padding.bottom;
    const float left = r.x + padding.left + (availW - blockW) * hx;
    const float top = r.yMax() - padding.top - (availH - blockH) * vy;
    const bool mirrorX = startCorner == GridCorner::UpperRight || startCorner == GridCorner::LowerRight;
    const bool mirrorY = startCorner == GridCorner::LowerLeft || startCorner == GridCorner::LowerRight;
    int i = 0;
    for (GameObject* child : transform().children()) {
        if (!Placed(child)) continue;
        // The start axis fills first: with 3 columns, child 5 lands in column 2 of row 1 when
        // horizontal.
        int col = startAxis == GridAxis::Horizontal ? i % cols : i / rowCount;
        int row = startAxis == GridAxis::Horizontal ? i / cols : i % rowCount;
        ++i;
        if (mirrorX) col = cols - 1 - col;
        if (mirrorY) row = rowCount - 1 - row;
        const float x = left + static_cast<float>(col) * (cellSize.x + spacing.x);
        const float y = top - static_cast<float>(row) * (cellSize.y + spacing.y) - cellSize.y;
        // Anchored at the grid's top-left corner, as a fixed-size cell.
        RectTransform* rt = child->GetComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 1};
        rt->sizeDelta = cellSize;
        // x and y are the cell's lower-left corner in local space. Adding the pivot's share and
        // subtracting the grid's top-left corner gives the offset from the anchor, so children
        // with different pivots still fill their cells.
        rt->anchoredPosition = {x + rt->pivot.x * cellSize.x - r.x, y + rt->pivot.y * cellSize.y - r.yMax()};
    }
}

}  // namespace qv
