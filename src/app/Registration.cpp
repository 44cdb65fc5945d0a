#include "app/Registration.h"

#include "ads/AdsTypes.h"
#include "persistence/PersistenceTypes.h"
#include "platform/audio/AudioTypes.h"
#include "platform/draw/DrawTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/ui/UITypes.h"
#include "player/PlayerTypes.h"
#include "presentation/PresentationTypes.h"
#include "run/RunTypes.h"
#include "shop/ShopTypes.h"
#include "tutorial/TutorialTypes.h"
#include "world/WorldTypes.h"

namespace qv {

// The one list: every folder with components has its registration function here, the engine's
// parts first, then the game's subsystems.
void RegisterAllTypes() {
    RegisterPhysicsTypes();
    RegisterAudioTypes();
    RegisterUITypes();
    RegisterDrawTypes();
    RegisterRunTypes();
    RegisterPlayerTypes();
    RegisterWorldTypes();
    RegisterShopTypes();
    RegisterPersistenceTypes();
    RegisterAdsTypes();
    RegisterPresentationTypes();
    RegisterTutorialTypes();
}

}  // namespace qv
