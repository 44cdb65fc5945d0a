#pragma once
// A line in the settings panel: whether the player is signed in to the game services and where
// the saved games are kept. Refreshed each time the panel is shown.
#include "platform/core/Engine.h"

namespace qv {

class Text;

class CloudStatusText : public Component {
    QV_COMPONENT(CloudStatusText)
  public:
    CompRef<Text> text;
    QV_FIELD(text);

    void OnEnable() override;
};

}  // namespace qv
