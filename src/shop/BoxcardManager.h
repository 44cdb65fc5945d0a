#pragma once
// The found-box card reveal: the one way boxes are handed out.
#include "platform/core/Engine.h"

namespace qv {

class GameManager;

class BoxcardManager : public Component {
    QV_COMPONENT(BoxcardManager)
public:
    CompRef<GameManager> gameManager;
    int boxesShown = 0;
    void ShowBox(int repeatNumber, bool isResult);
    static void Describe(TypeBuilder<BoxcardManager>& t);
};

}  // namespace qv
