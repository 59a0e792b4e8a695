/*
 * Pauses the playing audio sources and remembers their handles, so that the matching release
 * restarts just those; held_ pairs the two calls and makes a repeated one do nothing.
 */
#include "jni/background_hold.hpp"

#include "platform/audio/audio.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/services/preference_store.hpp"

namespace jni {

void BackgroundHold::hold(platform::Runtime& runtime) {
    if (held_) return;
    sources_.clear();
    runtime.forEachObject([this](platform::SceneObject& object, bool) {
        for (platform::AudioSource* source : object.getComponents<platform::AudioSource>()) {
            // A sound that was already paused stays out of the list, so release leaves it paused.
            if (!source->isPlaying() || source->isPaused()) continue;
            source->pause();
            sources_.push_back(source->handle());
        }
    });
    if (runtime.services().preferences) runtime.preferences().commitFrame();
    held_ = true;
}

void BackgroundHold::release(platform::Runtime& runtime) {
    if (!held_) return;
    for (const platform::ComponentHandle h : sources_) {
        // A handle that no longer leads to an audio source gives null here and is skipped.
        auto* source = dynamic_cast<platform::AudioSource*>(runtime.resolve(h));
        // Still paused: nobody touched it while the app was away.
        if (source && source->isPaused()) source->play();
    }
    sources_.clear();
    held_ = false;
}

}  // namespace jni
