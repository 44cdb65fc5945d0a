#include "run/GameTypes.h"

#include "ads/ADManager.h"
#include "ads/AdsManager.h"
#include "persistence/CloudStatusText.h"
#include "persistence/DataManager.h"
#include "persistence/GPGSManager.h"
#include "persistence/LeaderboardButton.h"
#include "persistence/SaveAndLoad.h"
#include "platform/draw/PresentationTypes.h"
#include "player/CardManager.h"
#include "player/Player.h"
#include "presentation/SoundManager.h"
#include "run/BGMove.h"
#include "run/GameManager.h"
#include "run/LevelFlag.h"
#include "run/StartAnimation.h"
#include "run/StartGame.h"
#include "shop/BoxcardManager.h"
#include "shop/LockManager.h"
#include "shop/ShopManager.h"
#include "tutorial/TutorialManager.h"
#include "world/AirSupport.h"
#include "world/Box.h"
#include "world/Edible.h"
#include "world/Enemy.h"
#include "world/Hazard.h"
#include "world/Meat.h"
#include "world/ObjectPooler.h"
#include "world/Projectile.h"
#include "world/Rocket.h"
#include "world/Spawner.h"
#include "world/Tank.h"
#include "world/TankMissile.h"

namespace qv {

void RegisterGameTypes() {
    RegisterPresentationTypes();
    // run
    RegisterType<GameManager>();
    RegisterType<StartGame>();
    RegisterType<StartAnimation>();
    RegisterType<BGMove>();
    RegisterType<LevelFlag>();
    // player
    RegisterType<Player>();
    RegisterType<CardManager>();
    RegisterType<CardInfo>();
    // world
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
    // shop
    RegisterType<ShopManager>();
    RegisterType<BoxcardManager>();
    RegisterType<LockManager>();
    // persistence
    RegisterType<DataManager>();
    RegisterType<SaveAndLoad>();
    RegisterType<GPGSManager>();
    RegisterType<LeaderboardButton>();
    RegisterType<CloudStatusText>();
    // ads
    RegisterType<ADManager>();
    RegisterType<AdsManager>();
    // presentation
    RegisterType<SoundManager>();
    // tutorial
    RegisterType<TutorialManager>();
}

}  // namespace qv
