/*
 * Enters nine component classes in the engine's type registry, by which scene data names them; a
 * new component of this folder needs its own line here.
 */
#include "ads/AdsTypes.h"

#include "ads/ADMaker.h"
#include "ads/ADManager.h"
#include "ads/AdBreakRow.h"
#include "ads/AdsManager.h"
#include "ads/IAPManager.h"
#include "ads/PublisherPanels.h"

namespace qv {

void RegisterAdsTypes() {
    RegisterType<ADManager>();
    RegisterType<AdsManager>();
    RegisterType<IAPManager>();
    RegisterType<PolicyManager>();
    RegisterType<MoreGameManager>();
    RegisterType<ZhuxiaoManager>();
    RegisterType<EmailManager>();
    RegisterType<ADMaker>();
    RegisterType<AdBreakRow>();
}

}  // namespace qv
