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
    std::string engLabel = "Leaderboard";
    std::string korLabel = "순위표";
    std::string romLabel = "Clasament";
    std::string chsLabel = "排行榜";

    void Start() override;
    void Click();

    static void Describe(TypeBuilder<LeaderboardButton>& t);
};

}  // namespace qv
