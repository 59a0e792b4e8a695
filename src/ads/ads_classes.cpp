#include "ads/ads_classes.hpp"

#include "ads/more_game.hpp"
#include "platform/class_registry.hpp"

namespace ads {

void registerAdsClasses() {
    platform::ClassRegistry& registry = platform::ClassRegistry::global();
    registry.add<MoreGame>();
}

}  // namespace ads
