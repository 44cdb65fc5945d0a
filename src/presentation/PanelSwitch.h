#pragma once
// A panel that buttons open and close with the click sound, like the game's other small panels.
#include "platform/core/Object.h"

namespace qv {

class PanelSwitch : public Component {
    QV_COMPONENT(PanelSwitch)
  public:
    void Open();
    QV_METHOD(Open);
    void Close();
    QV_METHOD(Close);
};

}  // namespace qv
