#include "ads/show_ad_on_any_where.hpp"

#include "ads/loaded_controls.hpp"
#include "ads/qk_ad_manager.hpp"
#include "ads/qk_kuo_zhan.hpp"

namespace ads {

void ShowADOnAnyWhere::describe(platform::ClassBuilder<ShowADOnAnyWhere>& c) {
    c.name("ShowADOnAnyWhere");
}

void ShowADOnAnyWhere::onStarted() {
    // The listeners act only while this component lives: a control that survives scene loads
    // would otherwise ask once more per visit of this component's scene, and go on asking after
    // the scene has ended.
    const platform::ComponentRef<ShowADOnAnyWhere> self(this);
    forEachLoadedControl(
        [self](platform::Button& b) {
            b.addClickListener([self] {
                if (self) QKADManager::ShowADOnAnyWhere();
            });
        },
        [self](platform::Toggle& t) {
            t.addValueChangedListener([self](bool) {
                if (self) QKADManager::ShowADOnAnyWhere();
            });
        });
}

void ShowADOnAnyWhere::editorReset() {
    QK_KuoZhan::Zero(transform());
    object().setName("ShowADOnAnyWhere");
}

}  // namespace ads
