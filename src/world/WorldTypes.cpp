/*
 * Registers the world's component classes with the engine in a single call. It holds no state of
 * its own and needs each class's full header, since RegisterType is a template over the class.
 */
#include "world/WorldTypes.h"

#include "world/AirSupport.h"
#include "world/Box.h"
#include "world/Edible.h"
#include "world/Enemy.h"
#include "world/Hazard.h"
#include "world/Infestor.h"
#include "world/LaserBeam.h"
#include "world/Meat.h"
#include "world/ObjectPooler.h"
#include "world/Overseer.h"
#include "world/Projectile.h"
#include "world/Rocket.h"
#include "world/Spawner.h"
#include "world/Tank.h"
#include "world/TankMissile.h"

namespace qv {

// A new component class in world/ needs both its include above and a line here to be registered by
// this call.
void RegisterWorldTypes() {
    RegisterType<Spawner>();
    RegisterType<ObjectPooler>();
    RegisterType<Edible>();
    RegisterType<Meat>();
    RegisterType<Box>();
    RegisterType<AirSupport>();
    RegisterType<Hazard>();
    RegisterType<Projectile>();
    RegisterType<Enemy>();
    RegisterType<Rocket>();
    RegisterType<Tank>();
    RegisterType<TankMissile>();
    RegisterType<Overseer>();
    RegisterType<Infestor>();
    RegisterType<LaserBeam>();
}

}  // namespace qv
