/*
 * Hands the play-ad request and itself to the shared listener helper, which ties the request to
 * this component's lifetime; the editor reset only prepares the object.
 */
#include "ads/show_ad_on_play.hpp"

#include "ads/loaded_controls.hpp"
#include "ads/qk_ad_manager.hpp"
#include "ads/qk_kuo_zhan.hpp"

namespace ads {

void ShowADOnPlay::describe(platform::ClassBuilder<ShowADOnPlay>& c) {
    c.name("ShowADOnPlay");
}

void ShowADOnPlay::onStarted() { listenToLoadedControlsWhile(*this, &QKADManager::ShowADOnPlay); }

void ShowADOnPlay::editorReset() {
    QK_KuoZhan::Zero(transform());
    object().setName("ShowADOnPlay");
}

}  // namespace ads
