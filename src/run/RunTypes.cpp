/*
 * Registers the seven component classes it includes from run/, all of which RegisterGameTypes
 * lists as well, with one RegisterType instantiation for each.
 */
#include "run/RunTypes.h"

#include "run/BGMove.h"
#include "run/DailyRun.h"
#include "run/FocusOutsideRun.h"
#include "run/GameManager.h"
#include "run/LevelFlag.h"
#include "run/StartAnimation.h"
#include "run/StartGame.h"

namespace qv {

void RegisterRunTypes() {
    RegisterType<GameManager>();
    RegisterType<DailyRun>();
    RegisterType<StartGame>();
    RegisterType<StartAnimation>();
    RegisterType<BGMove>();
    RegisterType<LevelFlag>();
    RegisterType<FocusOutsideRun>();
}

}  // namespace qv
