#pragma once
// How the keyboard and gamepad focus treats the button on this object: `skip` keeps the focus off
// it (a control with a key of its own, like the run's puff button); `first` makes it the one the
// focus lands on when its panel opens or the focus first appears.
#include "platform/core/Object.h"

namespace qv {

class FocusHint : public Component {
    QV_COMPONENT(FocusHint)
  public:
    bool skip = false;
    QV_FIELD(skip);
    bool first = false;
    QV_FIELD(first);
};

}  // namespace qv
