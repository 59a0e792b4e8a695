#pragma once
// Walks the buttons and toggles of every object in memory, active or not, whose scene has
// finished loading (survivors included). Objects of a scene still being built are skipped.

#include <functional>

#include "platform/ui_controls.hpp"

namespace ads {

void forEachLoadedControl(const std::function<void(platform::Button&)>& onButton,
                          const std::function<void(platform::Toggle&)>& onToggle);

}  // namespace ads
