#pragma once
// The title screen's language button and its panel: the four languages, each named in its own. A
// choice is kept as the settings panel's language row keeps it, and the scene loads again so every
// text is set anew. It needs no finished tutorial: a new player can read the game from the start.
#include "platform/core/Engine.h"

namespace qv {

class LanguageChoice : public Component {
    QV_COMPONENT(LanguageChoice)
  public:
    ObjRef panel;
    QV_FIELD(panel);

    void OpenPanel();
    QV_METHOD(OpenPanel);
    void ClosePanel();
    QV_METHOD(ClosePanel);
    void ClickLanguage(int language);
    QV_METHOD(ClickLanguage);
};

}  // namespace qv
