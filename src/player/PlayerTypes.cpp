/*
 * Passes the player, card and companion component classes to RegisterType from a single function.
 */
#include "player/PlayerTypes.h"

#include "player/CardManager.h"
#include "player/HedgehogProjectile.h"
#include "player/Magnet.h"
#include "player/MotherMaggot.h"
#include "player/Orbit.h"
#include "player/OrbitingSpine.h"
#include "player/Parasite.h"
#include "player/Player.h"
#include "player/RainOfFlesh.h"
#include "player/RottenMaggot.h"
#include "player/Scarab.h"
#include "player/Teratoma.h"
#include "player/ThirdEye.h"
#include "player/Tongue.h"
#include "player/Unicorn.h"

namespace qv {

// RegisterType takes the class itself as its template argument, so a type added to this list also
// needs its header among the includes above. A component class that is added to the folder is not
// picked up by itself.
void RegisterPlayerTypes() {
    RegisterType<Player>();
    RegisterType<CardManager>();
    RegisterType<CardInfo>();
    RegisterType<HedgehogProjectile>();
    RegisterType<ThirdEye>();
    RegisterType<Scarab>();
    RegisterType<Parasite>();
    RegisterType<Tongue>();
    RegisterType<Orbit>();
    RegisterType<Magnet>();
    RegisterType<MotherMaggot>();
    RegisterType<RainOfFlesh>();
    RegisterType<Unicorn>();
    RegisterType<Teratoma>();
    RegisterType<OrbitingSpine>();
    RegisterType<RottenMaggot>();
}

}  // namespace qv
