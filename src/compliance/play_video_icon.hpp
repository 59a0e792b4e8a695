#pragma once
// A hook for video icons. Each instance keeps one object, its video icon (_chi), hidden from the
// instance's start on; one class-level call, ShowVideoIcon, shows or hides the icons of every
// enabled instance at once, in the order they were enabled. A disabled instance's icon stays as
// it was until the next call after it is enabled again. Nothing in the game calls ShowVideoIcon
// by itself; it is there for the game's code (for instance when a reward video becomes ready).

#include <string_view>

#include "platform/scene/component_class.hpp"

namespace compliance {

/// Handlers take the wanted state: true shows the icons, false hides them.
using PlayerVideoIconEvent = platform::StaticEvent<bool>;

class PlayVideoIcon : public platform::Component {
public:
    static constexpr std::string_view kObjectName = "QK_PlayVideoIconManager";

    /// One handler per enabled instance; empty at process start (reset with each runtime).
    static PlayerVideoIconEvent ShowPlayerVideoIcon;

    /// The video icon this instance shows or hides; the editor reset takes the first child.
    platform::ObjectRef _chi;

    static void describe(platform::ClassBuilder<PlayVideoIcon>& c);

    /// Raises ShowPlayerVideoIcon with `type` when it has any handler.
    static void ShowVideoIcon(bool type);

    void onEnabled() override;
    void onDisabled() override;
    /// Hides the icon, so every icon starts hidden.
    void onStarted() override;
    /// Names the object (no log line) and takes its first child as the icon.
    void editorReset() override;

private:
    /// The handler: shows the icon for true, hides it for false.
    void setIconShown(bool type);
    /// The class-level call reached by name, for bindings and scenario lines.
    void showVideoIconByName(bool type) { ShowVideoIcon(type); }
};

}  // namespace compliance
