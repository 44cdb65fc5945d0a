#pragma once
// The game's registration now lives with the game (run/GameTypes.h).
#include "run/GameTypes.h"
