#include "world/Spawner.h"
