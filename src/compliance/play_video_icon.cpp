/*
 * Fans one class-level show or hide call out to the icons of the enabled instances through a
 * shared static event. Instances join it on enabling and leave on disabling; the start step calls
 * the same handler directly, so it hides only its own icon.
 */
#include "compliance/play_video_icon.hpp"

#include <string>

#include "platform/scene/runtime.hpp"
#include "platform/scene/field_codec.hpp"

namespace compliance {

PlayerVideoIconEvent PlayVideoIcon::ShowPlayerVideoIcon;

void PlayVideoIcon::describe(platform::ClassBuilder<PlayVideoIcon>& c) {
    // One name is registered twice, on an instance and on the class; both forms reach every
    // subscribed icon, not just the named instance's.
    c.name("PlayVideoIcon")
        .field<&PlayVideoIcon::_chi>("_chi")
        .method<&PlayVideoIcon::showVideoIconByName>("ShowVideoIcon")
        .staticMethod<&PlayVideoIcon::ShowVideoIcon>("ShowVideoIcon")
        .staticEvent<&PlayVideoIcon::ShowPlayerVideoIcon>("ShowPlayerVideoIcon")
        .resetStatics([] { ShowPlayerVideoIcon.clear(); });
}

void PlayVideoIcon::ShowVideoIcon(bool type) {
    if (!ShowPlayerVideoIcon.empty()) ShowPlayerVideoIcon.raise(type);
}

void PlayVideoIcon::onEnabled() {
    ShowPlayerVideoIcon.subscribe<&PlayVideoIcon::setIconShown>(*this);
}

void PlayVideoIcon::onDisabled() {
    ShowPlayerVideoIcon.unsubscribe<&PlayVideoIcon::setIconShown>(*this);
}

void PlayVideoIcon::onStarted() {
    setIconShown(false);
}

void PlayVideoIcon::editorReset() {
    if (object().name() != kObjectName) object().setName(std::string(kObjectName));
    // Replaces any icon assigned before.
    _chi = object().firstChild();
}

void PlayVideoIcon::setIconShown(bool type) {
    if (platform::SceneObject* icon = _chi.get()) {
        icon->setActive(type);
        return;
    }
    runtime().log().error("PlayVideoIcon on \"" + object().name() +
                          "\": _chi is not assigned (or its object is gone); no icon to " +
                          (type ? "show" : "hide"));
}

}  // namespace compliance
