#include "ads/show_ad_on_play.hpp"

#include "ads/loaded_controls.hpp"
#include "ads/qk_ad_manager.hpp"
#include "ads/qk_kuo_zhan.hpp"

namespace ads {

void ShowADOnPlay::describe(platform::ClassBuilder<ShowADOnPlay>& c) {
    c.name("ShowADOnPlay");
}

void ShowADOnPlay::onStarted() {
    // The listeners act only while this component lives: a control that survives scene loads
    // would otherwise ask once more per visit of this component's scene, and go on asking after
    // the scene has ended.
    const platform::ComponentRef<ShowADOnPlay> self(this);
    forEachLoadedControl(
        [self](platform::Button& b) {
            b.addClickListener([self] {
                if (self) QKADManager::ShowADOnPlay();
            });
        },
        [self](platform::Toggle& t) {
            t.addValueChangedListener([self](bool) {
                if (self) QKADManager::ShowADOnPlay();
            });
        });
}

void ShowADOnPlay::editorReset() {
    QK_KuoZhan::Zero(transform());
    object().setName("ShowADOnPlay");
}

}  // namespace ads
