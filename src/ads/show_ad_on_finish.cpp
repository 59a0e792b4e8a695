/*
 * Passes each enabling on to QKADManager as one finish-ad request and keeps no state.
 */
#include "ads/show_ad_on_finish.hpp"

#include "ads/qk_ad_manager.hpp"

namespace ads {

void ShowADOnFinish::describe(platform::ClassBuilder<ShowADOnFinish>& c) {
    c.name("ShowADOnFinish");
}

void ShowADOnFinish::onEnabled() {
    QKADManager::ShowADOnFinish();
}

}  // namespace ads
