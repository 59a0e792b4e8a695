#include "ads/loaded_controls.hpp"

#include "platform/scene/runtime.hpp"

namespace ads {

void forEachLoadedControl(platform::Runtime& runtime,
                          const std::function<void(platform::Button&)>& onButton,
                          const std::function<void(platform::Toggle&)>& onToggle) {
    // Collected first: a callback may add listeners or objects, and the walk must not see the
    // runtime's lists change under it.
    std::vector<platform::Button*> buttons;
    std::vector<platform::Toggle*> toggles;
    runtime.forEachObject([&](platform::SceneObject& o, bool sceneLoaded) {
        if (!sceneLoaded || o.pendingDestroy()) return;
        for (platform::Button* b : o.getComponents<platform::Button>()) buttons.push_back(b);
        for (platform::Toggle* t : o.getComponents<platform::Toggle>()) toggles.push_back(t);
    });
    for (platform::Button* b : buttons) onButton(*b);
    for (platform::Toggle* t : toggles) onToggle(*t);
}

}  // namespace ads
