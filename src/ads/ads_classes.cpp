/*
 * Enters the ad classes in the one global class registry, which is how scene files and bindings
 * reach them by name. The call therefore has to come before anything looks one of them up. A new
 * class needs its header included above and its own add line below.
 */
#include "ads/ads_classes.hpp"

#include "ads/ad_initialization.hpp"
#include "ads/ad_mannager.hpp"
#include "ads/ad_tools.hpp"
#include "ads/ads_script.hpp"
#include "ads/click_ad.hpp"
#include "ads/more_game.hpp"
#include "ads/ov_click_ad.hpp"
#include "ads/qk_ad_manager.hpp"
#include "ads/qk_kuo_zhan.hpp"
#include "ads/qk_reward_manager.hpp"
#include "ads/show_ad_manager.hpp"
#include "ads/show_ad_on_any_where.hpp"
#include "ads/show_ad_on_finish.hpp"
#include "ads/show_ad_on_play.hpp"
#include "ads/start_app_back_plugin.hpp"
#include "ads/touch_detection.hpp"
#include "platform/scene/class_registry.hpp"

namespace ads {

void registerAdsClasses() {
    // Taken by reference, so that the entries land in the shared registry itself and not in a
    // local copy that ends with this function.
    platform::ClassRegistry& registry = platform::ClassRegistry::global();
    registry.add<MoreGame>();
    registry.add<QKADManager>();
    registry.add<QKRewardManager>();
    registry.add<ADMannager>();
    registry.add<AdInitialization>();
    registry.add<AdsScript>();
    registry.add<ShowADManager>();
    registry.add<TouchDetection>();
    registry.add<ClickAD>();
    registry.add<OV_ClickAD>();
    registry.add<StartAppBackPlugin>();
    registry.add<ShowADOnAnyWhere>();
    registry.add<ShowADOnPlay>();
    registry.add<ShowADOnFinish>();
    // Classes with class-level members only.
    registry.add<ADTools>();
    registry.add<QK_KuoZhan>();
}

}  // namespace ads
