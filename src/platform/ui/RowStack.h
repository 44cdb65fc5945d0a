#pragma once
// Stacks the listed rows of a panel one under the other between two heights of its object, the
// room left over shared evenly above, between and below the rows that are shown: a row that is
// hidden leaves no empty band where it stood.
// Each row keeps its own height and x; only the y of its anchored position changes. Laid out every
// frame while enabled, like a grid layout.
#include <vector>

#include "platform/core/Object.h"

namespace qv {

class RowStack : public Component {
    QV_COMPONENT(RowStack)
  public:
    std::vector<ObjRef> rows;  // top to bottom
    QV_FIELD(rows);
    float top = 0;  // the band's top and bottom, as anchored y within this object
    QV_FIELD(top);
    float bottom = 0;
    QV_FIELD(bottom);
    float spacing = 0;  // at least this much between two shown rows
    QV_FIELD(spacing, qv::AtLeast(0));

    void Layout();
    void Update() override { Layout(); }
};

}  // namespace qv
