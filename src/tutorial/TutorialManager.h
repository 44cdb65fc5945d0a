#pragma once
// The guided first run and the box tutorial after it.
#include "platform/core/Engine.h"

namespace qv {

class TutorialManager : public Component {
    QV_COMPONENT(TutorialManager)
public:
    static bool puffTutorial;
    QV_STATIC(puffTutorial);
};

}  // namespace qv
