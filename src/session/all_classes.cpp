/*
 * Runs the class registrations of five modules in one fixed order, the platform's first, behind a
 * single process-wide flag.
 */
#include "session/all_classes.hpp"

#include <mutex>

#include "ads/ads_classes.hpp"
#include "compliance/compliance_classes.hpp"
#include "game/game_classes.hpp"
#include "platform/platform_classes.hpp"
#include "screens/screens_classes.hpp"

namespace session {

void registerAllClassesOnce() {
    static std::once_flag once;
    // A concurrent caller waits here until registration ends; if it throws, the next call runs it
    // again.
    std::call_once(once, [] {
        platform::registerPlatformClasses();
        ads::registerAdsClasses();
        game::registerGameClasses();
        screens::registerScreensClasses();
        compliance::registerComplianceClasses();
    });
}

}  // namespace session
