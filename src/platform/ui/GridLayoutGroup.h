#pragma once
// Places the active children (with a RectTransform) of its object into a grid of cells, in
// sibling order, every frame while enabled. Disabled, children keep their last places.
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

namespace qv {

enum class GridCorner { UpperLeft, UpperRight, LowerLeft, LowerRight };
enum class GridAxis { Horizontal, Vertical };
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

}  // namespace qv

QV_ENUM_NAMES(qv::GridCorner, "UpperLeft", "UpperRight", "LowerLeft", "LowerRight")
QV_ENUM_NAMES(qv::GridAxis, "Horizontal", "Vertical")
QV_ENUM_NAMES(qv::GridConstraint, "Flexible", "FixedColumnCount", "FixedRowCount")

namespace qv {

struct RectOffset {
    QV_RECORD(RectOffset)
    float left = 0, right = 0, top = 0, bottom = 0;
    QV_FIELD(left);
    QV_FIELD(right);
    QV_FIELD(top);
    QV_FIELD(bottom);
};

class GridLayoutGroup : public Component {
    QV_COMPONENT(GridLayoutGroup)
  public:
    Vec2 cellSize{100, 100};
    QV_FIELD(cellSize);
    Vec2 spacing{0, 0};
    QV_FIELD(spacing);
    GridConstraint constraint = GridConstraint::Flexible;
    QV_FIELD(constraint);
    int constraintCount = 2;
    QV_FIELD(constraintCount);
    GridCorner startCorner = GridCorner::UpperLeft;
    QV_FIELD(startCorner);
    GridAxis startAxis = GridAxis::Horizontal;
    QV_FIELD(startAxis);
    RectOffset padding;
    QV_FIELD(padding);
    TextAnchor childAlignment = TextAnchor::UpperLeft;  // where the block of cells sits
    QV_FIELD(childAlignment);

    // Places the children now (Update does this each frame).
    void Layout();
    // Columns and rows the current children need.
    int columns() const;
    int rows() const;

    void Update() override { Layout(); }

  private:
    int CountCells() const;
};

}  // namespace qv
