/*
 * When started, ties the any-where ad request to the loaded controls through the listener helper
 * that ShowADOnPlay also uses, for this component's lifetime.
 */
#include "ads/show_ad_on_any_where.hpp"

#include "ads/loaded_controls.hpp"
#include "ads/qk_ad_manager.hpp"
#include "ads/qk_kuo_zhan.hpp"

namespace ads {

void ShowADOnAnyWhere::describe(platform::ClassBuilder<ShowADOnAnyWhere>& c) {
    c.name("ShowADOnAnyWhere");
}

void ShowADOnAnyWhere::onStarted() { listenToLoadedControlsWhile(*this, &QKADManager::ShowADOnAnyWhere); }

void ShowADOnAnyWhere::editorReset() {
    QK_KuoZhan::Zero(transform());
    object().setName("ShowADOnAnyWhere");
}

}  // namespace ads
