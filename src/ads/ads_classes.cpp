#include "ads/ads_classes.hpp"

#include "platform/class_registry.hpp"

namespace ads {

void registerAdsClasses() {
    [[maybe_unused]] platform::ClassRegistry& registry = platform::ClassRegistry::global();
}

}  // namespace ads
