/*
 * Calls each module's registration function in turn, the platform's own classes first; a new
 * module becomes known to scenes by adding its call here.
 */
#include "app/all_classes.hpp"

#include "ads/ads_classes.hpp"
#include "compliance/compliance_classes.hpp"
#include "game/game_classes.hpp"
#include "platform/platform_classes.hpp"
#include "screens/screens_classes.hpp"

namespace app {

void registerAllClasses() {
    platform::registerPlatformClasses();
    ads::registerAdsClasses();
    game::registerGameClasses();
    screens::registerScreensClasses();
    compliance::registerComplianceClasses();
}

}  // namespace app
