#pragma once
// The start screen's leaderboard button: posts the best distance (signing in first when needed)
// and, when the post succeeds, shows the leaderboard. Its label follows the language.
#include <string>

#include "platform/core/Engine.h"

namespace qv {

class Text;

class LeaderboardButton : public Component {
    QV_COMPONENT(LeaderboardButton)
  public:
    CompRef<Text> label;
    QV_FIELD(label);

    void Start() override;
    void Click();
    QV_METHOD(Click);
};

}  // namespace qv
