#include "ads/ads_classes.hpp"

#include "ads/more_game.hpp"
#include "ads/qk_ad_manager.hpp"
#include "ads/qk_reward_manager.hpp"
#include "platform/class_registry.hpp"

namespace ads {

void registerAdsClasses() {
    platform::ClassRegistry& registry = platform::ClassRegistry::global();
    registry.add<MoreGame>();
    registry.add<QKADManager>();
    registry.add<QKRewardManager>();
}

}  // namespace ads
