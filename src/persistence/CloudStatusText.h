#pragma once
// A line in the settings panel: whether the player is signed in to the game services and where
// the saved games are kept, and after a failed sign-in a button to sign in again. Refreshed while
// the panel is shown, so the answer of a new sign-in shows as it comes.
#include "platform/core/Engine.h"

namespace qv {

class Text;

class CloudStatusText : public Component {
    QV_COMPONENT(CloudStatusText)
  public:
    CompRef<Text> text;
    QV_FIELD(text);
    ObjRef signInAgain;  // shown only after a failed sign-in
    QV_FIELD(signInAgain);

    void OnEnable() override;
    void Update() override;
    void ClickSignInAgain();
    QV_METHOD(ClickSignInAgain);

  private:
    void Refresh();
    int framesToRefresh_ = 0;
};

}  // namespace qv
