/*
 * Lists the game's component classes in one function, so that a single call makes them known to
 * the engine. RegisterGameTypes first hands over to RegisterPresentationTypes and then
 * instantiates RegisterType once per class, grouped under short headings. It returns nothing and
 * keeps no state of its own. Each class is named at compile time, which is why a header declaring
 * it has to be included above.
 */
#include "run/GameTypes.h"

#include "ads/ADMaker.h"
#include "ads/ADManager.h"
#include "ads/AdBreakRow.h"
#include "ads/AdsManager.h"
#include "ads/IAPManager.h"
#include "ads/PublisherPanels.h"
#include "persistence/AccountRow.h"
#include "persistence/CloudStatusText.h"
#include "persistence/DataManager.h"
#include "persistence/GPGSManager.h"
#include "persistence/LeaderboardButton.h"
#include "persistence/SaveAndLoad.h"
#include "platform/draw/PresentationTypes.h"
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
#include "presentation/LanguageChoice.h"
#include "presentation/PanelSwitch.h"
#include "presentation/SoundManager.h"
#include "presentation/Translate.h"
#include "presentation/UIAnim.h"
#include "run/BGMove.h"
#include "run/DailyRun.h"
#include "run/FocusOutsideRun.h"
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

// A new component needs both its include and its line here. A missing include stops the build,
// while a missing line still compiles and merely leaves the class out of this list.
void RegisterGameTypes() {
    // The presentation types come from a list of their own, so the lines below name just the
    // game's classes.
    RegisterPresentationTypes();
    // run
    RegisterType<GameManager>();
    RegisterType<DailyRun>();
    RegisterType<StartGame>();
    RegisterType<StartAnimation>();
    RegisterType<BGMove>();
    RegisterType<LevelFlag>();
    RegisterType<FocusOutsideRun>();
    // PanelSwitch and LanguageChoice are declared under presentation/ but listed with the run: the
    // groups do not follow the folders exactly.
    RegisterType<PanelSwitch>();
    RegisterType<LanguageChoice>();
    // player
    RegisterType<Player>();
    RegisterType<CardManager>();
    // CardInfo has no header named after it; its declaration arrives through one of the includes
    // above.
    RegisterType<CardInfo>();
    // companions, summons and allies the cards bring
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
    // This type and the next two have their headers in world/, though they are listed with the
    // companions.
    RegisterType<Overseer>();
    RegisterType<Infestor>();
    RegisterType<LaserBeam>();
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
    RegisterType<AccountRow>();
    // ads
    RegisterType<ADManager>();
    RegisterType<AdsManager>();
    RegisterType<IAPManager>();
    // The four types from here to EmailManager have no include of their own name either, so moving
    // their declarations means updating the includes above.
    RegisterType<PolicyManager>();
    RegisterType<MoreGameManager>();
    RegisterType<ZhuxiaoManager>();
    RegisterType<EmailManager>();
    RegisterType<ADMaker>();
    RegisterType<AdBreakRow>();
    // presentation
    RegisterType<SoundManager>();
    RegisterType<Translate>();
    RegisterType<StaticText>();
    RegisterType<UIAnim>();
    // tutorial
    RegisterType<TutorialManager>();
}

}  // namespace qv
