#pragma once
// Walks the buttons and toggles of every object in memory, active or not, whose scene has
// finished loading (survivors included). Objects of a scene still being built are skipped.

#include <functional>

#include "platform/scene/object_ref.hpp"
#include "platform/ui/ui_controls.hpp"

namespace ads {

void forEachLoadedControl(platform::Runtime& runtime,
                          const std::function<void(platform::Button&)>& onButton,
                          const std::function<void(platform::Toggle&)>& onToggle);

/// Gives every loaded button a click listener and every loaded toggle a value-changed listener
/// (any new value) that run `action` while `owner` lives. The listeners stay on the controls, so
/// a control that survives scene loads must not ask again once the owner's scene has ended.
template <class Owner>
void listenToLoadedControlsWhile(Owner& owner, void (*action)()) {
    const platform::ComponentRef<Owner> self(&owner);
    forEachLoadedControl(
        owner.runtime(),
        [self, action](platform::Button& b) {
            b.addClickListener([self, action] {
                if (self) action();
            });
        },
        [self, action](platform::Toggle& t) {
            t.addValueChangedListener([self, action](bool) {
                if (self) action();
            });
        });
}

}  // namespace ads
